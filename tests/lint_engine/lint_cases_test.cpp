// Whole outputs of the lint engine for a table of command files, one per
// kind of diagnostic: tests/lint_engine/cases/NAME.txt is linted as "NAME.txt"
// (with the plan for files whose name begins with "plan"), and its text
// form must equal NAME.out and its JSON form NAME.json, byte for byte.
// With SONDREL_UPDATE_LINT_CASES=1 the expected files are written instead,
// to be read over before they are committed.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue.hpp"
#include "json_output.hpp"
#include "lint.hpp"
#include "suggestions.hpp"
#include "whole_report.hpp"

namespace {

namespace fs = std::filesystem;
using namespace sondrel::lint;

const fs::path kCases = SONDREL_LINT_CASES_DIR;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<fs::path> case_files() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kCases)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::ranges::sort(files);
  return files;
}

TEST(LintCases, TextAndJsonAreExactlyAsExpected) {
  const bool update = std::getenv("SONDREL_UPDATE_LINT_CASES") != nullptr;
  const std::vector<fs::path> files = case_files();
  ASSERT_FALSE(files.empty());
  for (const fs::path& input : files) {
    SCOPED_TRACE(input.filename().string());
    const std::string name = input.filename().string();
    const std::string bytes = read_bytes(input);
    const LintOptions options{.plan = name.starts_with("plan"), .werror = false};
    const std::string text = text_report(name, bytes, options, false);
    const std::string json = json_report(name, bytes, options);
    fs::path out = input, json_path = input;
    out.replace_extension(".out");
    json_path.replace_extension(".json");
    if (update) {
      std::ofstream(out, std::ios::binary) << text;
      std::ofstream(json_path, std::ios::binary) << json;
      continue;
    }
    EXPECT_EQ(text, read_bytes(out));
    EXPECT_EQ(json, read_bytes(json_path));
  }
}

// What the engine hands on for a file, copied as it comes.
struct Seen {
  Code code;
  Severity severity;
  std::size_t line;
  std::size_t end_column;
  std::string message;
};

class Collect final : public DiagnosticSink {
 public:
  void add(const Diagnostic& d) override { seen.push_back({d.code, d.severity, d.line, d.end_column, d.message}); }
  std::vector<Seen> seen;
};

std::vector<Seen> lint_bytes(const std::string& bytes, FileOutcome* outcome = nullptr) {
  Collect collect;
  const FileOutcome result = lint_text(bytes, {}, collect);
  if (outcome != nullptr) *outcome = result;
  return collect.seen;
}

TEST(LintLineCap, SixteenFindingsAtMostTheFirstErrorAmongThemAndTheRestCounted) {
  // MSN takes one value: 43 is dropped and the rest ignored (two warnings);
  // each tab and each U+0001 then makes a warning of its own.
  const std::string lead = "MSN 42 43 ";
  std::string tabs_and_controls;
  for (int i = 0; i < 7; ++i) tabs_and_controls += "\t\x01";
  struct Case {
    std::string line;
    std::size_t more;  // the count in the last one's note, 0 for none
    bool error_last;   // the last one shown is the line's first error
  };
  for (const Case& c : std::vector<Case>{
           {lead + tabs_and_controls, 0, false},                          // exactly 16: no note
           {lead + tabs_and_controls + "\tx", 1, false},                  // 17
           {lead + tabs_and_controls + "\t\x01\t\x01\xC3\xA9", 6, true},  // the encoder's error after 20 warnings
       }) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    FileOutcome outcome;
    const std::vector<Seen> seen = lint_bytes(c.line + "\n", &outcome);
    ASSERT_EQ(seen.size(), 16u);
    for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
      EXPECT_EQ(seen[i].severity, Severity::warning);
      EXPECT_FALSE(seen[i].message.contains("more problems")) << seen[i].message;
    }
    const Seen& last = seen.back();
    EXPECT_EQ(last.code == Code::invalid_ascii, c.error_last);
    EXPECT_EQ(outcome.has_error(), c.error_last);
    if (c.more == 0) {
      EXPECT_FALSE(last.message.contains("more problems")) << last.message;
    } else {
      EXPECT_TRUE(last.message.ends_with(" (and " + std::to_string(c.more) + " more problems on this line, not shown)"))
          << last.message;
    }
  }
}

// Single lines whose whole report is pinned: values read as they are,
// suggestions only within their budget, bounds that admit nothing.
TEST(LintMessages, ExactReportsOfSingleLines) {
  struct Case {
    std::string line;
    std::string report;  // the text form, "" for a clean line
  };
  for (const Case& c : std::vector<Case>{
           // FFFFFFFF fits in 32 bits exactly: nothing wraps.
           {"EEP FFFFFFFF 0", ""},
           {"EEP 1FFFFFFFF 0",
            "f:1:5: warning: value 1FFFFFFFF does not fit in 32 bits: the float keeps its low 32 bits and reads -1 "
            "[value-wraps]\nEEP 1FFFFFFFF 0\n    ^~~~~~~~~\n"},
           // The shortest decimal value that can wrap has ten digits.
           {"MIS 1 4294967296",
            "f:1:7: warning: value 4294967296 does not fit in 32 bits: the float keeps its low 32 bits and reads 0 "
            "[value-wraps]\nMIS 1 4294967296\n      ^~~~~~~~~~\n"},
           // Two edits away from every command: no suggestion.
           {"MZZ 1", "f:1:1: error: unknown command 'MZZ' [unknown-command]\nMZZ 1\n^~~\n"},
           {"MQS 1",
            "f:1:1: error: unknown command 'MQS': did you mean MIS, MPS or MNS? [unknown-command]\nMQS 1\n^~~\n"},
           {"ICF 0",
            "f:1:5: error: ICF takes no value: its bounds 0..-1 admit none, so the float refuses ICF with any value "
            "and without one [above-maximum]\nICF 0\n    ^\n"},
       }) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(text_report("f", c.line + "\n", {}, false), c.report);
  }
}

// Words looked up before one, of which there are more than the
// suggestions remember, never change what it gets: in any order and any
// case, each word gets what it got the first time.
TEST(LintSuggestions, AWordGetsTheSameTextWhateverWasLookedUpBefore) {
  std::vector<std::string> words{"MQS"};
  for (char a = 'A'; a <= 'Z'; ++a) {
    words.emplace_back(1, a);
    for (char b = 'A'; b <= 'Z'; ++b) words.push_back({a, b});
  }
  for (const char a : std::string_view("AIMPS")) {
    for (const char b : std::string_view("AIMPSN")) {
      for (const char c : std::string_view("AIMPSNR")) {
        words.push_back({a, b, c});
        words.push_back({a, b, c, 'S'});
        words.push_back({'M', a, b, c, 'X'});
      }
    }
  }
  std::vector<std::string> first;
  for (const std::string& word : words) first.push_back(suggestion_text(word));
  EXPECT_EQ(first[0], ": did you mean MIS, MPS or MNS?");
  for (std::size_t i = words.size(); i-- > 0;) {
    SCOPED_TRACE(words[i]);
    EXPECT_EQ(suggestion_text(words[i]), first[i]);
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string lower = words[i];
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    SCOPED_TRACE(lower);
    EXPECT_EQ(suggestion_text(lower), first[i]);
  }
}

TEST(LintFile, WithoutCommandsItWarnsAsAWhole) {
  for (const std::string bytes : {"", "\n\n", "// a plan\n! for later\n", "; nothing\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    FileOutcome outcome;
    const std::vector<Seen> seen = lint_bytes(bytes, &outcome);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, Code::no_command);
    EXPECT_EQ(seen[0].line, 0u);
    EXPECT_FALSE(outcome.has_error());
    EXPECT_EQ(outcome.message_count, std::size_t{0});
  }
  // One command, even a refused one, is a command.
  EXPECT_TRUE(lint_bytes("// a plan\nMPS 2\n").empty());
  EXPECT_EQ(lint_bytes("MPS 7\n").size(), 1u);
}

// Linting in place ends each piece with a NUL for the interpreter: every
// byte is back by the time a diagnostic is handed on and after the run,
// the last piece of a file without a final line feed included.
TEST(LintFile, InPlaceTheTextIsAsItWasWheneverItIsSeen) {
  class LinesSeen final : public DiagnosticSink {
   public:
    void add(const Diagnostic& d) override { lines.emplace_back(d.line_text); }
    std::vector<std::string> lines;
  };
  const std::string original = "MZZ 1;MPS 7 \r\nMIS 1 500;;PNB 10\nMSN 42 43\tx;MPS 7";
  std::string text = original;
  LinesSeen sink;
  const FileOutcome outcome = lint_text_in_place(text, {}, sink);
  EXPECT_EQ(text, original);
  EXPECT_TRUE(outcome.has_error());
  // Each line has findings, and each was seen as it is in the file.
  EXPECT_EQ(std::set<std::string>(sink.lines.begin(), sink.lines.end()),
            (std::set<std::string>{"MZZ 1;MPS 7 ", "MIS 1 500;;PNB 10", "MSN 42 43\tx;MPS 7"}));
}

TEST(LintFile, Utf16AndUtf32AreToldByTheirMarkOrTheirNulBytes) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    Code code;
    std::string says;
  };
  for (const Case& c : std::vector<Case>{
           {"\xFF\xFEM\0P\0S\0 \0"s
            "2\0\n\0"s,
            Code::not_utf8,
            "the file is UTF-16 (little-endian, by its byte order mark), not UTF-8: sondrel reads nothing of it "
            "(stream did not contain valid UTF-8); convert it with iconv -f UTF-16 -t UTF-8"},
           {"\xFE\xFF\0M\0P\0S"s, Code::not_utf8, "UTF-16 (big-endian, by its byte order mark)"},
           {"\xFF\xFE\0\0M\0\0\0"s, Code::not_utf8, "UTF-32 (little-endian, by its byte order mark)"},
           {"\0\0\xFE\xFF\0\0\0M"s, Code::not_utf8, "convert it with iconv -f UTF-32 -t UTF-8"},
           {"M\0P\0S\0 \0"s
            "2\0\n\0"s,
            Code::utf16_or_utf32,
            "the file looks like UTF-16 (little-endian, by its NUL bytes): sondrel reads it as UTF-8, with NUL bytes "
            "inside every command; convert it with iconv -f UTF-16LE -t UTF-8"},
           {"\0M\0P\0S"s, Code::utf16_or_utf32, "iconv -f UTF-16BE -t UTF-8"},
           {"M\0\0\0P\0\0\0"s, Code::utf16_or_utf32, "UTF-32 (little-endian, by its NUL bytes)"},
           {"\0\0\0M\0\0\0P"s, Code::utf16_or_utf32, "iconv -f UTF-32BE -t UTF-8"},
           // An empty first line: the warning points at where it would begin.
           {"\n\0\0\0M\0\0\0"s, Code::utf16_or_utf32, "UTF-32 (little-endian, by its NUL bytes)"},
           // Not UTF-16 text, only bytes that break UTF-8.
           {"MPS 2\n\xFF\xFE"s, Code::not_utf8, "byte 0xFF is not valid UTF-8 here"},
       }) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const std::vector<Seen> seen = lint_bytes(c.bytes);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].code, c.code);
    EXPECT_TRUE(seen[0].message.contains(c.says)) << seen[0].message;
  }
  // The warning stays within its line, even an empty one.
  EXPECT_EQ(lint_bytes("\n\0\0\0M\0\0\0"s).at(0).end_column, 1u);
  EXPECT_EQ(lint_bytes("M\0P\0\n"s).at(0).end_column, 2u);
  // A lone NUL or a NUL inside a command is no sign of either.
  for (const std::string& bytes : {"MPS 2\0junk\n"s, "\0"s, "M\0"s}) {
    for (const Seen& s : lint_bytes(bytes)) EXPECT_NE(s.code, Code::utf16_or_utf32) << testing::PrintToString(bytes);
  }
}

TEST(Catalogue, JsonGivesBoundsInDecimalAndInTheCommandsBase) {
  const CommandRow* pnb = find_command("pnb");
  ASSERT_NE(pnb, nullptr);
  EXPECT_EQ(catalogue_json(std::span(pnb, 1)),
            "{\n  \"commands\": [\n"
            "    {\"mnemonic\": \"PNB\", \"values\": 1, \"base\": 16, \"bounds\": [{\"minimum\": {\"value\": 0, "
            "\"text\": \"0\"}, \"maximum\": {\"value\": 10000, \"text\": \"2710\"}}],\n"
            "     \"range_check\": true, \"deprecated\": false, \"help_more\": false, \"help\": \"Minimum battery "
            "voltage (/100 V): value(0-10000)\"}\n  ]\n}\n");
  EXPECT_EQ(in_base(-200, 16), "-C8");
  EXPECT_EQ(in_base(INT32_MIN, 16), "-80000000");
}

TEST(LintCodes, EveryCodeIsListedInTheManualPage) {
  const std::string page = read_bytes(SONDREL_LINT_MAN_PAGE);
  for (std::size_t i = 0; i < kCodeCount; ++i) {
    std::string name(code_name(static_cast<Code>(i)));
    // roff writes a hyphen of a name as "\-".
    for (std::size_t at = name.find('-'); at != std::string::npos; at = name.find('-', at + 2))
      name.replace(at, 1, "\\-");
    EXPECT_NE(page.find(name), std::string::npos) << code_name(static_cast<Code>(i));
  }
}

}  // namespace
