/*
 * Checks UTF-8 validation and white space trimming at their edges: the first and last code points
 * of the allowed ranges, malformed sequences, and characters that only look like white space.
 */
#include "unicode.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using sondrel::is_valid_utf8;
using sondrel::trim_white_space;

TEST(Utf8, AcceptsWellFormedText) {
  // F4 8F BF BF is U+10FFFF, the last code point, and ED 9F BF is U+D7FF, the last before the
  // surrogates. Literals are split after some hex escapes because a following A or C would be read
  // as another hex digit.
  for (const std::string& text :
       std::vector<std::string>{"", "MPS 2\n", "\xC2\x85", "\xE2\x80\xA8",
                                "\xEF\xBB\xBF"
                                "ACA 4",
                                "\xF0\x9F\x8C\x8A", "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF", std::string("A\0B", 3)}) {
    EXPECT_TRUE(is_valid_utf8(text)) << testing::PrintToString(text);
  }
}

TEST(Utf8, RejectsMalformedText) {
  for (const std::string& text : std::vector<std::string>{
           "\x80",                              // lone continuation byte
           "\xC0\x80",                          // overlong NUL
           "\xC1\xBF",                          // overlong
           "\xE0\x80\xAF",                      // overlong
           "\xF0\x8F\xBF\xBF",                  // overlong
           "\xED\xA0\x80",                      // surrogate U+D800
           "\xED\xBF\xBF",                      // surrogate U+DFFF
           "\xF4\x90\x80\x80",                  // above U+10FFFF
           "\xF5\x80\x80\x80", "\xFF", "\xC3",  // truncated
           "ACA 4\xE2\x80",                     // truncated at the end
           "12345678\xE2\x28\xA1",              // bad continuation after an ASCII run
       }) {
    EXPECT_FALSE(is_valid_utf8(text)) << testing::PrintToString(text);
  }
  // A character cut short where the text ends, though the bytes after the
  // end would complete it.
  const std::string_view whole = "ACA \xC3\xA9\xE2\x82\xAC\xF0\x9F\x8C\x8A";
  // The characters start at bytes 4, 6 and 9, and the whole is 13 bytes long. Each pair is a cut
  // and the start of the character it splits: a cut at 8 keeps two of the three bytes from 6, so
  // the valid length is 6.
  for (const auto& [cut, valid] :
       std::vector<std::pair<std::size_t, std::size_t>>{{5, 4}, {7, 6}, {8, 6}, {10, 9}, {11, 9}, {12, 9}}) {
    EXPECT_EQ(sondrel::valid_utf8_length(whole.substr(0, cut)), valid) << cut;
  }
}

TEST(Trim, RemovesEveryWhiteSpaceCharacterAtBothEnds) {
  const std::string all_white =
      "\t\n\v\f\r \xC2\x85\xC2\xA0\xE1\x9A\x80\xE2\x80\x80\xE2\x80\x8A\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAF"
      "\xE2\x81\x9F\xE3\x80\x80";
  EXPECT_EQ(trim_white_space(all_white + "MPS 2" + all_white), "MPS 2");
  // With nothing but white space, the trims from both ends meet and must leave an empty text.
  EXPECT_EQ(trim_white_space(all_white), "");
  EXPECT_EQ(trim_white_space("  MIS  1 500 "), "MIS  1 500");
}

TEST(Trim, KeepsWhatIsNotWhiteSpace) {
  // A byte order mark, U+200B, a soft hyphen, NUL and the controls 0x1C and 0x1F lack the Unicode
  // White_Space property, so they stay.
  for (const std::string& text : std::vector<std::string>{"\x1C"
                                                          "ACA",
                                                          "ACA\x1F",
                                                          "\xEF\xBB\xBF"
                                                          "ACA",
                                                          "\xE2\x80\x8B"
                                                          "ACA",
                                                          "ACA\xC2\xAD", std::string("\0ACA", 4)}) {
    EXPECT_EQ(trim_white_space(text), text) << testing::PrintToString(text);
  }
}

}  // namespace
