// sondrel-lsp as a client starts it: framed messages on standard input,
// answers on standard output, and its exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_program.hpp"

namespace {

using nlohmann::json;

std::string framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string framed(const json& message) { return framed(message.dump()); }

const json kInitialize = {
    {"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}};
const json kShutdown = {{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}};
const json kExit = {{"jsonrpc", "2.0"}, {"method", "exit"}};

// The messages of a whole output, each checked to be framed as the
// protocol frames them.
std::vector<json> messages_of(std::string_view out) {
  std::vector<json> messages;
  while (!out.empty()) {
    const std::string_view prefix = "Content-Length: ";
    EXPECT_TRUE(out.starts_with(prefix)) << out;
    if (!out.starts_with(prefix)) break;
    const std::size_t end = out.find("\r\n\r\n");
    const std::size_t length = std::stoul(std::string(out.substr(prefix.size(), end - prefix.size())));
    messages.push_back(json::parse(out.substr(end + 4, length)));
    out.remove_prefix(end + 4 + length);
  }
  return messages;
}

struct Served {
  int status;
  std::vector<json> messages;
  std::string err;
};

Served serve(const std::string& input, const RunOptions& extra = {}) {
  TempDir dir;
  const auto in = dir / "in";
  std::ofstream(in, std::ios::binary) << input;
  RunOptions options = extra;
  options.stdin_path = in.string();
  const ProgramRun run = run_program(SONDREL_LSP_EXE, {}, options);
  return {run.status, messages_of(run.out), run.err};
}

TEST(LspProgramTest, ExitStatusFollowsTheLifecycle) {
  struct Case {
    std::string name;
    std::string input;
    int status;
  };
  const std::vector<Case> cases = {
      {"shutdown, then exit", framed(kInitialize) + framed(kShutdown) + framed(kExit), 0},
      {"exit without shutdown", framed(kInitialize) + framed(kExit), 1},
      {"the client vanishes after shutdown", framed(kInitialize) + framed(kShutdown), 0},
      {"the client vanishes", framed(kInitialize), 1},
      {"the client vanishes inside a message", framed(kInitialize) + "Content-Length: 90\r\n\r\n{\"jsonrpc\"", 1},
      {"nothing at all", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Served served = serve(c.input);
    EXPECT_EQ(served.status, c.status);
    EXPECT_EQ(served.err, "");
  }
  // A client that stops reading: the first answer fails to be written,
  // which ends the server, not a signal.
  const Served unread = serve(framed(kInitialize) + framed(kShutdown) + framed(kExit), {.stdout_broken_pipe = true});
  EXPECT_EQ(unread.status, 1);
  EXPECT_EQ(unread.err, "");
}

TEST(LspProgramTest, BadInputIsAnsweredAndServingGoesOn) {
  const std::string input = framed(std::string("{\"jsonrpc\": \"2.0\", \"id\": 7, \"meth")) +
                            "Content-Type: text/plain\r\n\r\n" + "Content-Length: 2147483648\r\n\r\n{}";
  // Given a memory limit far below the announced body, the server neither
  // allocates it nor fails: it skips what comes, and ends at the input's end.
  // (AddressSanitizer reserves more address space than any such limit.)
#if defined(__SANITIZE_ADDRESS__)
  const std::optional<long> limit;
#else
  const std::optional<long> limit = 1L << 30;
#endif
  Served served = serve(framed(kInitialize) + input, {.memory_limit = limit});
  EXPECT_EQ(served.status, 1);
  EXPECT_EQ(served.err, "");
  // Problems are answered and logged as they are read, which may be before
  // earlier messages are answered.
  std::vector<json> answers;
  std::vector<json> logged;
  for (json& message : served.messages) {
    (message.contains("id") ? answers : logged).push_back(message);
  }
  std::ranges::sort(answers, {}, [](const json& answer) { return answer.dump(); });
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0]["error"]["code"], -32700);
  EXPECT_EQ(answers[0]["id"], nullptr);
  EXPECT_EQ(answers[1]["id"], 1);
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0]["params"]["message"], "a message header without Content-Length");
  EXPECT_EQ(logged[1]["params"]["message"], "a message larger than the server takes; skipped");
}

TEST(LspProgramTest, DiagnosticsOfAnOpenedDocument) {
  const json open = {{"jsonrpc", "2.0"},
                     {"method", "textDocument/didOpen"},
                     {"params", {{"textDocument", {{"uri", "file:///f.txt"}, {"version", 3}, {"text", "MIZ 1\n"}}}}}};
  Served served = serve(framed(kInitialize) + framed(open));
  ASSERT_EQ(served.messages.size(), 2u);
  EXPECT_EQ(served.messages[1]["method"], "textDocument/publishDiagnostics");
  EXPECT_EQ(served.messages[1]["params"]["version"], 3);
  EXPECT_EQ(served.messages[1]["params"]["diagnostics"][0]["code"], "unknown-command");
}

// Whatever has come in is read before the first of it is handled: a
// request cancelled behind it is answered as cancelled, and a burst of
// changes is published once, for its last version.
TEST(LspProgramTest, ReadsAheadOfWhatItHandles) {
  const auto change = [](int version, const std::string& text) {
    return json{{"jsonrpc", "2.0"},
                {"method", "textDocument/didChange"},
                {"params",
                 {{"textDocument", {{"uri", "file:///f.txt"}, {"version", version}}},
                  {"contentChanges", json::array({{{"text", text}}})}}}};
  };
  const json open = {{"jsonrpc", "2.0"},
                     {"method", "textDocument/didOpen"},
                     {"params", {{"textDocument", {{"uri", "file:///f.txt"}, {"version", 1}, {"text", "MIZ 1\n"}}}}}};
  const json hover = {
      {"jsonrpc", "2.0"},
      {"id", 5},
      {"method", "textDocument/hover"},
      {"params", {{"textDocument", {{"uri", "file:///f.txt"}}}, {"position", {{"line", 0}, {"character", 1}}}}}};
  const json cancel = {{"jsonrpc", "2.0"}, {"method", "$/cancelRequest"}, {"params", {{"id", 5}}}};
  // The input is a file, all of it there from the start.
  Served served = serve(framed(kInitialize) + framed(open) + framed(change(2, "MPS 9\n")) + framed(hover) +
                        framed(cancel) + framed(change(3, "MIS 1 99999\n")));
  std::vector<json> published;
  for (json& message : served.messages) {
    if (message.value("method", "") == "textDocument/publishDiagnostics") published.push_back(message["params"]);
    if (message.contains("id") && message["id"] == 5) {
      EXPECT_EQ(message["error"]["code"], -32800) << message.dump();
    }
  }
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0]["version"], 3);
  EXPECT_EQ(published[0]["diagnostics"][0]["code"], "above-maximum");
}

// The SBD files written for the client are sondrel's, and nothing sondrel
// prints reaches the protocol's stream.
TEST(LspProgramTest, WritesTheSbdFilesOfADocument) {
  TempDir by_server;
  TempDir by_sondrel;
  std::string text;
  for (int i = 0; i < 40; ++i) text += "MIS 1 " + std::to_string(500 + i) + "\n";
  for (const TempDir* dir : {&by_server, &by_sondrel}) std::ofstream(*dir / "plan.txt", std::ios::binary) << text;
  ASSERT_EQ(run_program(SONDREL_EXE, {"plan.txt"}, {.cwd = by_sondrel.path()}).status, 0);
  const std::string uri = "file://" + (by_server / "plan.txt").string();
  const json open = {{"jsonrpc", "2.0"},
                     {"method", "textDocument/didOpen"},
                     {"params", {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", text}}}}}};
  const json write = {{"jsonrpc", "2.0"},
                      {"id", 4},
                      {"method", "workspace/executeCommand"},
                      {"params", {{"command", "sondrel.writeSbdFiles"}, {"arguments", {uri}}}}};
  Served served = serve(framed(kInitialize) + framed(open) + framed(write) + framed(kShutdown) + framed(kExit));
  EXPECT_EQ(served.status, 0);
  EXPECT_EQ(served.err, "");
  const auto answer = std::ranges::find_if(served.messages, [](const json& m) { return m.value("id", 0) == 4; });
  ASSERT_NE(answer, served.messages.end());
  EXPECT_EQ((*answer)["result"]["written"], true) << answer->dump();
  const std::vector<std::string> names = {"plan.txt.0.sbd", "plan.txt.1.sbd"};
  ASSERT_EQ((*answer)["result"]["files"].size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ((*answer)["result"]["files"][i], (by_server / names[i]).string());
    std::ifstream written(by_server / names[i], std::ios::binary);
    std::ifstream expected(by_sondrel / names[i], std::ios::binary);
    const std::string written_bytes((std::istreambuf_iterator<char>(written)), {});
    const std::string expected_bytes((std::istreambuf_iterator<char>(expected)), {});
    EXPECT_FALSE(expected_bytes.empty());
    EXPECT_EQ(written_bytes, expected_bytes) << names[i];
  }
}

TEST(LspProgramTest, VersionAndHelp) {
  const ProgramRun version = run_program(SONDREL_LSP_EXE, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("Sondrel-lsp ")) << version.out;
  const ProgramRun help = run_program(SONDREL_LSP_EXE, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--stdio"), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("ARGS:"), std::string::npos) << help.out;  // it takes none
  const ProgramRun wrong = run_program(SONDREL_LSP_EXE, {"--port", "8"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.out, "");
}

}  // namespace
