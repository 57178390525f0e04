/*
 * Checks how the language server answers, publishes and refuses, without starting a process. Each
 * case gets a fresh ServerDriver, which numbers the requests, hands messages to the server and
 * records what it sends. Except in the lifecycle test's first steps, start() comes before other
 * messages, as the server serves nothing until it is initialized. Diagnostics are looked up
 * through published(), which first makes the server publish what changed and then searches the
 * whole record backwards. It can therefore return an older publication when nothing new was sent,
 * and null means that none was ever sent for that URI.
 */
#include <gtest/gtest.h>

#include "server_driver.hpp"

namespace sondrel::lsp {
namespace {

constexpr const char* kUri = "file:///floats/plan.txt";

// at() throws when the answer is null or holds no error, so an unexpected success fails the test
// instead of yielding some code.
int error_code(const json& answer) { return answer.at("error").at("code").get<int>(); }

// The steps depend on their order: the same diagnostic request gets -32002 before initialize and
// -32600 after shutdown, and the exit status turns from 1 to 0 only once shutdown has been
// handled.
TEST(ServerTest, Lifecycle) {
  ServerDriver driver;
  EXPECT_EQ(error_code(driver.request("textDocument/diagnostic")), -32002);  // before initialize
  // Notifications before initialize are dropped.
  driver.open(kUri, "MIZ\n");
  const json result = driver.start();
  EXPECT_EQ(result["serverInfo"]["name"], "sondrel-lsp");
  // The text opened before initialize would give a diagnostic, so null here shows that the
  // document was not kept for later.
  EXPECT_EQ(driver.published(kUri), nullptr);
  EXPECT_EQ(error_code(driver.request("initialize", {{"capabilities", json::object()}})), -32600);
  EXPECT_EQ(error_code(driver.request("textDocument/rename")), -32601);
  EXPECT_EQ(driver.server().exit_status(), 1);
  EXPECT_EQ(driver.request("shutdown")["result"], nullptr);
  EXPECT_EQ(error_code(driver.request("textDocument/diagnostic")), -32600);  // after shutdown
  EXPECT_FALSE(driver.server().exit_requested());
  driver.notify("exit");
  EXPECT_TRUE(driver.server().exit_requested());
  EXPECT_EQ(driver.server().exit_status(), 0);
}

// exit is honoured even without a shutdown; only the status tells the two endings apart.
TEST(ServerTest, ExitWithoutShutdownFails) {
  ServerDriver driver;
  driver.start();
  driver.notify("exit");
  EXPECT_TRUE(driver.server().exit_requested());
  EXPECT_EQ(driver.server().exit_status(), 1);
}

TEST(ServerTest, NegotiatesThePositionEncoding) {
  struct Case {
    json offered;  // null: the client names none
    std::string chosen;
  };
  // utf-8 wins over utf-16 even when the client lists it second, so the client's order does not
  // decide between them. Where there is no usable offer, the answer falls back to utf-16, the
  // protocol's default.
  const std::vector<Case> cases = {
      {nullptr, "utf-16"},
      {json::array({"utf-16", "utf-8"}), "utf-8"},
      {json::array({"utf-32", "utf-16"}), "utf-32"},
      {json::array({"utf-16"}), "utf-16"},
      {json::array({"latin-1"}), "utf-16"},
      {"utf-8", "utf-16"},  // not a list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offered.dump());
    ServerDriver driver;
    json capabilities = json::object();
    // For the null case the key is left out altogether, which is how a client that names no
    // encodings looks to the server.
    if (!c.offered.is_null()) capabilities["general"] = {{"positionEncodings", c.offered}};
    const json result = driver.start(capabilities);
    EXPECT_EQ(result["capabilities"]["positionEncoding"], c.chosen);
  }
}

// The range of a diagnostic on the line after a character that takes 4
// bytes, 2 UTF-16 units and 1 code point, and after a no-break space (2
// bytes, 1 unit), and an edit placed just after that character.
TEST(ServerTest, RangesInTheNegotiatedEncoding) {
  // On the first line the edit starts after "// ", 3 units in any encoding, plus the emoji: 3+4=7
  // bytes, 3+2=5 UTF-16 units or 3+1=4 code points. On the second line MIZ starts after the
  // no-break space, at 2 in bytes and at 1 in the other two, and ends 3 further on.
  const std::string text = "// \xF0\x9F\x98\x80\n\xC2\xA0MIZ 1\n";
  struct Case {
    std::string encoding;
    std::size_t start;  // of 'MIZ' on the second line
    std::size_t end;
    std::size_t after_emoji;
  };
  for (const Case& c : {Case{"utf-8", 2, 5, 7}, Case{"utf-16", 1, 4, 5}, Case{"utf-32", 1, 4, 4}}) {
    SCOPED_TRACE(c.encoding);
    ServerDriver driver;
    driver.start({{"general", {{"positionEncodings", {c.encoding}}}}});
    driver.open(kUri, text);
    const json diagnostics = driver.published(kUri)["diagnostics"];
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0]["code"], "unknown-command");
    EXPECT_EQ(diagnostics[0]["range"],
              (json{{"start", {{"line", 1}, {"character", c.start}}}, {"end", {{"line", 1}, {"character", c.end}}}}));
    // Character 99 lies past the end of the second line and counts as its end. The replacement
    // leaves "!" at the end of the comment and "MIS 1 500" as the only command, so the diagnostic
    // must disappear.
    const json change = {
        {"range", {{"start", {{"line", 0}, {"character", c.after_emoji}}}, {"end", {{"line", 1}, {"character", 99}}}}},
        {"text", "!\nMIS 1 500"}};
    driver.notify("textDocument/didChange",
                  {{"textDocument", {{"uri", kUri}, {"version", 2}}}, {"contentChanges", json::array({change})}});
    EXPECT_EQ(driver.published(kUri)["diagnostics"], json::array());
  }
}

TEST(ServerTest, VersionsAndUnknownDocuments) {
  ServerDriver driver;
  driver.start();
  driver.open(kUri, "MIS 1 500\n", 5);
  EXPECT_EQ(driver.published(kUri)["diagnostics"], json::array());
  const auto change = [&](int version, const std::string& text) {
    driver.notify("textDocument/didChange",
                  {{"textDocument", {{"uri", kUri}, {"version", version}}}, {"contentChanges", {{{"text", text}}}}});
  };
  change(4, "MIZ\n");  // older than the document: not applied
  change(5, "MIZ\n");  // the same version again: not applied
  // This may still be the publication made after opening, so it alone does not prove that the text
  // is unchanged. The pull request that follows asks about the text the server holds now.
  EXPECT_EQ(driver.published(kUri)["version"], 5);
  EXPECT_EQ(driver.request("textDocument/diagnostic", {{"textDocument", {{"uri", kUri}}}})["result"]["items"],
            json::array());
  // Versions have to grow but need not be consecutive: going from 5 to 7 is accepted.
  change(7, "MIZ\n");
  const json published = driver.published(kUri);
  EXPECT_EQ(published["version"], 7);
  EXPECT_EQ(published["diagnostics"][0]["code"], "unknown-command");
  // A change to a document never opened is dropped, and nothing is published for it.
  driver.notify("textDocument/didChange", {{"textDocument", {{"uri", "file:///other"}, {"version", 2}}},
                                           {"contentChanges", {{{"text", "MIZ"}}}}});
  EXPECT_EQ(driver.published("file:///other"), nullptr);
  // Closing clears the document's diagnostics.
  driver.notify("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}});
  // The last publication before closing held a diagnostic, so an empty list can only come from a
  // new one sent on close.
  EXPECT_EQ(driver.published(kUri)["diagnostics"], json::array());
}

TEST(ServerTest, PulledDiagnostics) {
  ServerDriver driver;
  // A client that pulls diagnostics is not sent them as well.
  driver.start({{"textDocument", {{"diagnostic", {{"dynamicRegistration", false}}}}}});
  driver.open(kUri, "MIS 1 99999\n");
  EXPECT_EQ(driver.published(kUri), nullptr);
  const json full = driver.request("textDocument/diagnostic", {{"textDocument", {{"uri", kUri}}}})["result"];
  EXPECT_EQ(full["kind"], "full");
  EXPECT_EQ(full["items"][0]["code"], "above-maximum");
  EXPECT_EQ(full["items"][0]["severity"], 1);
  // Handing back the result ID of the full report gets a short answer. The comparison is of the
  // whole object, so it must carry no items.
  const json same = driver.request(
      "textDocument/diagnostic", {{"textDocument", {{"uri", kUri}}}, {"previousResultId", full["resultId"]}})["result"];
  EXPECT_EQ(same, (json{{"kind", "unchanged"}, {"resultId", full["resultId"]}}));
  driver.open(kUri, "MIS 1 99999\n");  // opened again: a new result even for the same text and version
  EXPECT_EQ(driver.request("textDocument/diagnostic", {{"textDocument", {{"uri", kUri}}},
                                                       {"previousResultId", full["resultId"]}})["result"]["kind"],
            "full");
}

TEST(ServerTest, BadMessages) {
  ServerDriver driver;
  driver.start();
  // Returns a copy, so the value does not depend on the record, which grows with the next message.
  const auto last = [&] { return driver.sent().back(); };
  // handle_body takes the raw text, so parsing is tested too. The id cannot be recovered from text
  // that does not parse, hence the null id in the answer.
  driver.server().handle_body("{\"jsonrpc\": \"2.0\", \"id\": 1, \"method\": ");
  EXPECT_EQ(last()["error"]["code"], -32700);
  EXPECT_EQ(last()["id"], nullptr);
  // Valid JSON without a method is an invalid request, but its id is readable and must come back
  // in the answer.
  driver.server().handle_body("{\"jsonrpc\": \"2.0\", \"id\": 4}");
  EXPECT_EQ(last()["error"]["code"], -32600);
  EXPECT_EQ(last()["id"], 4);
  driver.server().handle_body("[1, 2]");
  EXPECT_EQ(last()["error"]["code"], -32600);
  driver.server().handle_body("{\"jsonrpc\": \"2.0\", \"id\": {\"x\": 1}, \"method\": \"shutdown\"}");
  EXPECT_EQ(last()["error"]["code"], -32600);
  // Params of the wrong shape.
  EXPECT_EQ(error_code(driver.request("textDocument/diagnostic", {{"textDocument", 3}})), -32602);
  // Marks where the malformed notifications begin. They have no id and so cannot be answered;
  // everything sent from here up to the loop must be a log message.
  const std::size_t before = driver.sent().size();
  driver.notify("textDocument/didOpen", {{"textDocument", {{"uri", kUri}, {"text", 7}}}});
  driver.notify("textDocument/didChange", {{"textDocument", "x"}});
  driver.open(kUri, "MIS 1 500\n");
  // The range has a negative line and no end, and the second change is not even an object. If the
  // text were applied, MIZ would show up as an unknown command.
  json bad_change = {{"range", {{"start", {{"line", -1}}}}}, {"text", "MIZ"}};
  driver.notify("textDocument/didChange",
                {{"textDocument", {{"uri", kUri}, {"version", 2}}}, {"contentChanges", json::array({bad_change, 5})}});
  // Nothing answered and nothing applied, only logged.
  for (std::size_t i = before; i < driver.sent().size(); ++i)
    EXPECT_EQ(driver.sent()[i]["method"], "window/logMessage");
  // Stays after the loop, because published() makes the server send diagnostics, which the loop
  // would reject as not being a log message.
  EXPECT_EQ(driver.published(kUri)["diagnostics"], json::array());
  // A cancelled request is answered as cancelled.
  driver.server().cancel(99);
  // The cancellation came before its request, so the server must remember the id. 99 lies beyond
  // the ids the driver has handed out in this test.
  driver.server().handle({{"jsonrpc", "2.0"}, {"id", 99}, {"method", "shutdown"}});
  EXPECT_EQ(last()["error"]["code"], -32800);
}

}  // namespace
}  // namespace sondrel::lsp
