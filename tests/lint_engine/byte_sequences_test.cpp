// One table of byte sequences through every rule that judges characters:
// UTF-8 validation, escaping for display, white-space trimming and the
// linter's character findings, so that they can never disagree.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "byte_escape.hpp"
#include "characters.hpp"
#include "lint.hpp"
#include "unicode.hpp"

namespace {

using sondrel::lint::Code;

struct Case {
  std::string bytes;            // one character, or what breaks UTF-8
  bool valid;                   // well-formed UTF-8
  std::string shown;            // as control_escaped shows it
  bool white_space;             // trimmed from the ends of a command
  std::optional<Code> finding;  // the linter's finding for it inside a command
};

class Collect final : public sondrel::lint::DiagnosticSink {
 public:
  void add(const sondrel::lint::Diagnostic& d) override { diagnostics.push_back(d); }
  std::vector<sondrel::lint::Diagnostic> diagnostics;
};

TEST(ByteSequences, EveryRuleAgrees) {
  for (const Case& c : {
           // Not UTF-8: overlong forms, surrogates, past U+10FFFF, cut short, a lone continuation byte.
           Case{"\xC0\x80", false, "\\xc0\\x80", false, Code::not_utf8},
           Case{"\xE0\x80\xAF", false, "\\xe0\\x80\\xaf", false, Code::not_utf8},
           Case{"\xF0\x80\x80\x80", false, "\\xf0\\x80\\x80\\x80", false, Code::not_utf8},
           Case{"\xED\xA0\x80", false, "\\xed\\xa0\\x80", false, Code::not_utf8},
           Case{"\xED\xBF\xBF", false, "\\xed\\xbf\\xbf", false, Code::not_utf8},
           Case{"\xF4\x90\x80\x80", false, "\\xf4\\x90\\x80\\x80", false, Code::not_utf8},
           Case{"\xF5\x80\x80\x80", false, "\\xf5\\x80\\x80\\x80", false, Code::not_utf8},
           Case{"\xE2\x80", false, "\\xe2\\x80", false, Code::not_utf8},
           Case{"\xF0\x9F\x98", false, "\\xf0\\x9f\\x98", false, Code::not_utf8},
           Case{"\x80", false, "\\x80", false, Code::not_utf8},
           // White space beyond ASCII: NEL (also a C1 control), no-break space, U+2028, U+3000.
           Case{"\xC2\x85", true, "\\xc2\\x85", true, Code::non_ascii_space},
           Case{"\xC2\xA0", true, "\xC2\xA0", true, Code::non_ascii_space},
           Case{"\xE2\x80\xA8", true, "\xE2\x80\xA8", true, Code::non_ascii_space},
           Case{"\xE3\x80\x80", true, "\xE3\x80\x80", true, Code::non_ascii_space},
           // C1 and C0 controls that are not white space.
           Case{"\xC2\x80", true, "\\xc2\\x80", false, Code::control_character},
           Case{"\xC2\x9B", true, "\\xc2\\x9b", false, Code::control_character},
           Case{"\x1C", true, "\\x1c", false, Code::control_character},
           Case{"\x7F", true, "\\x7f", false, Code::control_character},
           Case{"\t", true, "\\t", true, Code::tab},
           // Characters that are neither, up to the last code point.
           Case{"\xEF\xBB\xBF", true, "\xEF\xBB\xBF", false, Code::byte_order_mark},
           Case{"\xE2\x80\x8B", true, "\xE2\x80\x8B", false, Code::invisible_character},
           Case{"\xD0\x96", true, "\xD0\x96", false, Code::non_ascii_character},
           Case{"\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF", false, Code::non_ascii_character},
           Case{" ", true, " ", true, std::nullopt},
           Case{"A", true, "A", false, std::nullopt},
       }) {
    const std::string label = sondrel::escaped(c.bytes);
    EXPECT_EQ(sondrel::is_valid_utf8(c.bytes), c.valid) << label;
    EXPECT_EQ(sondrel::utf8_character_length(c.bytes), c.valid ? c.bytes.size() : 0) << label;
    EXPECT_EQ(sondrel::control_escaped(c.bytes), c.shown) << label;

    std::optional<Code> found;
    if (c.valid) {
      EXPECT_EQ(sondrel::trim_white_space("X" + c.bytes), c.white_space ? "X" : "X" + c.bytes) << label;
      EXPECT_EQ(sondrel::trim_white_space(c.bytes + "X"), c.white_space ? "X" : c.bytes + "X") << label;
      sondrel::lint::Findings findings;
      sondrel::lint::find_suspect_characters("MPS" + c.bytes + "2", 0, findings);
      const std::vector<sondrel::lint::Finding>& shown = findings.shown();
      ASSERT_LE(shown.size(), 1u) << label;
      if (!shown.empty()) {
        found = shown[0].code;
        EXPECT_EQ(shown[0].begin, 3u) << label;
        EXPECT_EQ(shown[0].end, 3 + c.bytes.size()) << label;
      }
    } else {
      Collect collect;
      sondrel::lint::lint_text("MPS 2" + c.bytes + "\n", {}, collect);
      ASSERT_EQ(collect.diagnostics.size(), 1u) << label;
      found = collect.diagnostics[0].code;
      EXPECT_EQ(collect.diagnostics[0].column, 6u) << label;
    }
    EXPECT_EQ(found, c.finding) << label;
  }
}

}  // namespace
