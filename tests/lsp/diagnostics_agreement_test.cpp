// After any sequence of incremental edits, the diagnostics the server
// publishes are those sondrel-lint --format json gives for a file of the
// final text: the same codes, severities, texts and places.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "run_program.hpp"
#include "server_driver.hpp"

namespace sondrel::lsp {
namespace {

constexpr const char* kUri = "file:///floats/edited.txt";

struct LspPosition {
  std::size_t line;
  std::size_t character;  // UTF-16 units
};

// The test's own reckoning of positions, written apart from the server's:
// lines end at LF, CR LF and a lone CR; a character outside the BMP takes
// two units.
LspPosition lsp_position(std::string_view text, std::size_t offset) {
  LspPosition position{0, 0};
  for (std::size_t i = 0; i < offset; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++position.line;
      position.character = 0;
    } else if (c != '\r' && (c & 0xC0) != 0x80) {
      position.character += c >= 0xF0 ? 2 : 1;
    }
  }
  return position;
}

// The offset where the line holding `offset` ends, before its line break.
std::size_t line_end(std::string_view text, std::size_t offset) {
  while (offset < text.size() && text[offset] != '\n' && text[offset] != '\r') ++offset;
  return offset;
}

// The byte offset of sondrel-lint's 1-based line and column (characters).
std::size_t lint_offset(std::string_view text, std::size_t line, std::size_t column) {
  std::size_t at = 0;
  for (std::size_t l = 1; l < line; ++l) at = text.find('\n', at) + 1;
  std::size_t end = std::min(text.find('\n', at), text.size());
  if (end > at && text[end - 1] == '\r') --end;
  for (std::size_t c = 1; c < column && at < end; ++c) {
    ++at;
    while (at < end && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return at;
}

json position_json(LspPosition p) { return {{"line", p.line}, {"character", p.character}}; }

// sondrel-lint's diagnostics of `text` in the protocol's form.
json lint_diagnostics(const std::string& text) {
  TempDir dir;
  const auto file = dir / "edited.txt";
  std::ofstream(file, std::ios::binary) << text;
  const ProgramRun run = run_program(SONDREL_LINT_EXE, {"--format", "json", file.string()}, {.cwd = dir.path()});
  const json report = json::parse(run.out);
  json items = json::array();
  for (const json& d : report["files"][0]["diagnostics"]) {
    const std::size_t line = d["line"];
    json range;
    if (line == 0) {
      range = {{"start", position_json({0, 0})}, {"end", position_json({0, 0})}};
    } else {
      range = {{"start", position_json(lsp_position(text, lint_offset(text, line, d["column"])))},
               {"end", position_json(lsp_position(text, lint_offset(text, line, d["end_column"])))}};
    }
    json item = {{"range", range},
                 {"severity", d["severity"] == "error" ? 1 : 2},
                 {"code", d["code"]},
                 {"source", "sondrel-lint"},
                 {"message", d["message"]}};
    if (d["code"] == "deprecated-command") item["tags"] = {2};
    items.push_back(item);
  }
  return items;
}

// Whether `offset` of `text` is where an editor can place a position: not
// inside a character, nor between the CR and LF of one line break.
bool is_place(std::string_view text, std::size_t offset) {
  if (offset == 0 || offset >= text.size()) return true;
  if ((static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) return false;
  return !(text[offset - 1] == '\r' && text[offset] == '\n');
}

const std::vector<std::string> kPieces = {
    "MIS 1 500\n",
    "MIZ",
    "MPS 2",
    "SAP 10\n",
    "\n",
    "\r\n",
    "\r",
    "\t",
    " ",
    "1",
    "99999",
    ";",
    "//",
    "// === Dive ===\n",
    "\xF0\x9F\x98\x80",
    "\xC3\xA9",
    "\xC2\xA0",
    "\xE2\x80\x8B",
    std::string(1, '\0'),
    "\x01",
    "=",
    "-",
    "0x1F",
    "IOW F FFFF\n",
};

TEST(DiagnosticsAgreementTest, RandomEditsAgreeWithSondrelLint) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    std::string text = "MIS 1 500\nMPS 2\n// === Ascent ===\nSAP 10\n";
    ServerDriver driver;
    driver.start();
    driver.open(kUri, text);
    const int edits = 1 + static_cast<int>(pick(25));
    for (int version = 2; version < 2 + edits; ++version) {
      // A place at each end; now and then one past its line's end or past
      // the last line, which the server takes as the line's or the text's end.
      std::size_t ends[2];
      json positions[2];
      for (int e = 0; e < 2; ++e) {
        std::size_t offset = pick(text.size() + 1);
        while (!is_place(text, offset)) --offset;
        LspPosition position = lsp_position(text, offset);
        switch (pick(8)) {
          case 0:
            position.character += 40;
            offset = line_end(text, offset);
            break;
          case 1:
            position.line += 40;
            offset = text.size();
            break;
          default:
            break;
        }
        ends[e] = offset;
        positions[e] = position_json(position);
      }
      // Ends given the wrong way round are taken in order.
      const std::size_t begin = std::min(ends[0], ends[1]);
      const std::size_t end = std::max(ends[0], ends[1]);
      std::string inserted;
      for (std::size_t n = pick(3); n > 0; --n) inserted += kPieces[pick(kPieces.size())];
      text.replace(begin, end - begin, inserted);
      const json change = {{"range", {{"start", positions[0]}, {"end", positions[1]}}}, {"text", inserted}};
      driver.notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", version}}},
                                               {"contentChanges", json::array({change})}});
      // Diagnostics are published now and then along the way, as a client
      // that pauses sees them.
      if (pick(4) == 0) driver.published(kUri);
    }
    const json published = driver.published(kUri);
    EXPECT_EQ(published["version"], 1 + edits);
    EXPECT_EQ(published["diagnostics"], lint_diagnostics(text)) << json(text).dump();
  }
}

}  // namespace
}  // namespace sondrel::lsp
