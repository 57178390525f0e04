// Each feature in the protocol's form: its capability, its answer's shape,
// and its positions in the negotiated encoding.
#include <gtest/gtest.h>

#include "server_driver.hpp"

namespace sondrel::lsp {
namespace {

constexpr const char* kUri = "file:///floats/plan.txt";

json position(std::size_t line, std::size_t character) { return {{"line", line}, {"character", character}}; }
json range(json start, json end) { return {{"start", std::move(start)}, {"end", std::move(end)}}; }
// Gives the params that hover, completion and signature help share: the document and one place in
// it, zero-based and in the units agreed at start.
json at(std::size_t line, std::size_t character) {
  return {{"textDocument", {{"uri", kUri}}}, {"position", position(line, character)}};
}

// A no-break space before each command: trimmed by the float, but two
// bytes and one UTF-16 unit before every place on its line.
const std::string kText =
    "// === Dive ===\n"
    "\xC2\xA0MIZ 1 500\n"
    "\xC2\xA0SAP 10\n";

// Runs the same text past two clients, one that knows inlay hints and one that declares nothing,
// and expects the message marks in exactly one form for each. The inner block ends the first
// server before the second starts.
TEST(LspFeaturesTest, CapabilitiesAndMessageMarks) {
  {
    ServerDriver driver;
    const json capabilities = driver.start({{"textDocument", {{"inlayHint", json::object()}}}})["capabilities"];
    for (const char* provider : {"hoverProvider", "completionProvider", "signatureHelpProvider", "codeActionProvider",
                                 "inlayHintProvider", "documentSymbolProvider", "executeCommandProvider"}) {
      EXPECT_TRUE(capabilities.contains(provider)) << provider;
    }
    EXPECT_FALSE(capabilities.contains("codeLensProvider"));
    // -32601 is JSON-RPC's "method not found": a provider that was not announced is refused, not
    // answered with an empty list.
    EXPECT_EQ(driver.request("textDocument/codeLens", {{"textDocument", {{"uri", kUri}}}})["error"]["code"], -32601);
    driver.open(kUri, kText);
    // Asked for before any diagnostics are published.
    const json hints = driver.request("textDocument/inlayHint", {{"textDocument", {{"uri", kUri}}},
                                                                 {"range", range(position(0, 0), position(9, 0))}});
    // An assertion, not an expectation, because the lines below index element 0, which a const
    // json does not check.
    ASSERT_EQ(hints["result"].size(), 1u);
    // At the end of the message's first line: the refused command's, which
    // the plan counts as sondrel-lint --plan does.
    EXPECT_EQ(hints["result"][0]["position"], position(1, 10));
    EXPECT_TRUE(hints["result"][0]["label"].get<std::string>().starts_with("message 1 of 1 · "));
    EXPECT_EQ(hints["result"][0]["paddingLeft"], true);
    // None outside the range asked for.
    EXPECT_EQ(driver.request("textDocument/inlayHint", {{"textDocument", {{"uri", kUri}}},
                                                        {"range", range(position(0, 0), position(1, 0))}})["result"],
              json::array());
  }
  // A client without inlay hints is given code lenses.
  ServerDriver driver;
  // Starting without arguments declares no inlay hint support, which is what brings the lens
  // provider in.
  EXPECT_TRUE(driver.start()["capabilities"].contains("codeLensProvider"));
  driver.open(kUri, kText);
  const json lenses = driver.request("textDocument/codeLens", {{"textDocument", {{"uri", kUri}}}})["result"];
  ASSERT_EQ(lenses.size(), 1u);
  // The lens covers the whole line of the message's first command: one unit of no-break space and
  // the nine of "MIZ 1 500" make 10.
  EXPECT_EQ(lenses[0]["range"], range(position(1, 0), position(1, 10)));
  EXPECT_TRUE(lenses[0]["command"]["title"].get<std::string>().starts_with("message 1 of 1 · "));
}

// Asks the same questions under each encoding and expects every place on a command line to move
// with the width of the no-break space. A server that counted bytes for a UTF-16 client, or units
// for a UTF-8 one, would be one off.
TEST(LspFeaturesTest, HoverCompletionAndSignatureInTheEncoding) {
  // The shift is what the no-break space takes up in each encoding, so it is also the column where
  // the command begins: SAP spans 1 to 4 in UTF-16 and 2 to 5 in UTF-8.
  for (const auto& [encoding, shift] : {std::pair{"utf-16", 1}, std::pair{"utf-8", 2}}) {
    SCOPED_TRACE(encoding);
    ServerDriver driver;
    // Only one encoding is offered, so the server's own preference cannot decide the outcome.
    driver.start({{"general", {{"positionEncodings", {encoding}}}}});
    driver.open(kUri, kText);
    const json hover = driver.request("textDocument/hover", at(2, shift + 1))["result"];
    EXPECT_EQ(hover["contents"]["kind"], "markdown");
    EXPECT_TRUE(hover["contents"]["value"].get<std::string>().starts_with("**SAP**"));
    EXPECT_EQ(hover["range"], range(position(2, shift), position(2, shift + 3)));
    EXPECT_EQ(driver.request("textDocument/hover", at(0, 4))["result"], nullptr);  // a comment

    // The cursor stands after "MI", yet each edit must span all three letters of MIZ; replacing
    // only the part before the cursor would leave the Z behind the chosen command.
    const json completion = driver.request("textDocument/completion", at(1, shift + 2))["result"];
    EXPECT_EQ(completion["isIncomplete"], false);
    bool saw_sap = false;
    for (const json& item : completion["items"]) {
      EXPECT_EQ(item["textEdit"]["range"], range(position(1, shift), position(1, shift + 3)));
      // SAP is listed although it does not begin with the "MI" typed so far: the list is not cut
      // down to that prefix.
      if (item["label"] == "SAP") {
        saw_sap = true;
        // In the protocol a completion item's deprecated tag is 1, while a diagnostic's is 2, as
        // the quick fix test expects.
        EXPECT_EQ(item["tags"], json::array({1}));
      }
    }
    EXPECT_TRUE(saw_sap);
    // Just after the space that follows SAP, where its first value begins.
    const json signature = driver.request("textDocument/signatureHelp", at(2, shift + 4))["result"];
    EXPECT_EQ(signature["signatures"][0]["label"], "SAP <0..36000>");
    // Start and exclusive end of the parameter within the label: "SAP " takes 0 to 3 and
    // "<0..36000>" the ten characters from 4 to 13. The label is plain ASCII, so the numbers do
    // not depend on the encoding.
    EXPECT_EQ(signature["signatures"][0]["parameters"][0]["label"], json::array({4, 14}));
    EXPECT_EQ(signature["activeParameter"], 0);
  }
}

// Follows two findings of the text to what an editor does with them: the unknown MIZ gets edits to
// choose from, the deprecated SAP a tag.
TEST(LspFeaturesTest, QuickFixEditsAndDeprecatedTag) {
  ServerDriver driver;
  driver.start();
  driver.open(kUri, kText);
  const json published = driver.published(kUri);
  // The last one is SAP's, since its line comes after the one with MIZ.
  const json deprecated = published["diagnostics"].back();
  EXPECT_EQ(deprecated["code"], "deprecated-command");
  EXPECT_EQ(deprecated["tags"], json::array({2}));
  // The range is empty and lies on the no-break space before MIZ, and the context names no
  // diagnostics, so the server has to find the problem on that line by itself.
  const json actions =
      driver.request("textDocument/codeAction", {{"textDocument", {{"uri", kUri}}},
                                                 {"range", range(position(1, 0), position(1, 0))},
                                                 {"context", {{"diagnostics", json::array()}}}})["result"];
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[2]["title"], "Change to MIS");
  EXPECT_EQ(actions[2]["kind"], "quickfix");
  EXPECT_EQ(actions[2]["diagnostics"][0]["code"], "unknown-command");
  const json edits = actions[2]["edit"]["changes"][kUri];
  // Columns 1 to 4 hold just MIZ: the no-break space before it and the values after it stay as
  // they are.
  EXPECT_EQ(edits, json::array({{{"range", range(position(1, 1), position(1, 4))}, {"newText", "MIS"}}}));
}

// A heading comment and a message each become a symbol. The message's range runs from the start of
// its first command's line to the end of "SAP 10" at column 7, so it takes in both commands.
TEST(LspFeaturesTest, DocumentSymbols) {
  ServerDriver driver;
  driver.start();
  driver.open(kUri, kText);
  const json symbols = driver.request("textDocument/documentSymbol", {{"textDocument", {{"uri", kUri}}}})["result"];
  ASSERT_EQ(symbols.size(), 2u);
  EXPECT_EQ(symbols[0]["name"], "Dive");
  EXPECT_EQ(symbols[0]["selectionRange"], range(position(0, 0), position(0, 15)));
  EXPECT_TRUE(symbols[1]["name"].get<std::string>().starts_with("SBD message 1 of 1"));
  EXPECT_EQ(symbols[1]["range"], range(position(1, 0), position(2, 7)));
}

// Puts a recording function in the place of the file writer, so the test sees what would be
// written and no SBD file is made here. The record is declared before the driver because the
// function refers to it and must not outlive it.
TEST(LspFeaturesTest, ExecuteCommandWritesThroughTheSeam) {
  std::vector<std::tuple<std::string, std::string, std::size_t>> calls;
  ServerDriver driver([&](const std::string& path, std::string_view text, std::size_t count) {
    calls.emplace_back(path, std::string(text), count);
    return WriteOutcome{true, {path + ".0.sbd"}, "new file created: " + path + ".0.sbd\n"};
  });
  driver.start();
  driver.open("file:///floats/a%20plan.txt", "MIS 1 500\n");
  const json done = driver.request("workspace/executeCommand", {{"command", "sondrel.writeSbdFiles"},
                                                                {"arguments", {"file:///floats/a%20plan.txt"}}});
  ASSERT_EQ(calls.size(), 1u);
  // The writer gets a file path, not the URI: the scheme is gone and %20 has become a space.
  EXPECT_EQ(calls[0], std::make_tuple(std::string("/floats/a plan.txt"), std::string("MIS 1 500\n"), std::size_t{1}));
  EXPECT_EQ(done["result"]["written"], true);
  EXPECT_EQ(done["result"]["files"], json::array({"/floats/a plan.txt.0.sbd"}));
  // Replies carry no method, hence the default of an empty string. Comparing with a later call's
  // end() relies on sent() handing out the same container each time.
  const auto shown =
      std::ranges::find_if(driver.sent(), [](const json& m) { return m.value("method", "") == "window/showMessage"; });
  ASSERT_NE(shown, driver.sent().end());
  EXPECT_EQ((*shown)["params"]["message"], "sondrel wrote 1 SBD file");
  // Refused: not open, not a file, no such command, no argument.
  driver.open("untitled:1", "MIS 1 500\n");
  // Each of these differs from the good request in one respect; "untitled:1" is opened first so
  // that only its scheme can be the reason. All get -32602, JSON-RPC's "invalid params", the
  // unknown command included.
  for (const json& params : {json{{"command", "sondrel.writeSbdFiles"}, {"arguments", {"file:///floats/other.txt"}}},
                             json{{"command", "sondrel.writeSbdFiles"}, {"arguments", {"untitled:1"}}},
                             json{{"command", "sondrel.other"}, {"arguments", {"file:///floats/a%20plan.txt"}}},
                             json{{"command", "sondrel.writeSbdFiles"}}}) {
    EXPECT_EQ(driver.request("workspace/executeCommand", params)["error"]["code"], -32602) << params.dump();
  }
  // Still the one call from before: a refused request must not reach the writer.
  EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
}  // namespace sondrel::lsp
