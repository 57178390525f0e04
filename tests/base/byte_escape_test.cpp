// Showing command texts and file names without obeying their control
// characters.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "byte_escape.hpp"

namespace {

TEST(ControlEscaped, EscapesControlsAndBrokenBytesOnly) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  for (const Case& c : {
           Case{"MIS 1 500", "MIS 1 500"},
           // The C0 controls and DEL, in the message echo's escapes.
           Case{std::string("\0\t\n\r\x1b\x1f\x7f", 7), "\\0\\t\\n\\r\\x1b\\x1f\\x7f"},
           // Backslash, double quote and the rest of printable ASCII stay.
           Case{" \"\\~", " \"\\~"},
           // U+0080 and U+009F are controls; U+00A0 and U+00E9 are not.
           Case{"\xc2\x80\xc2\x9f\xc2\xa0\xc3\xa9", "\\xc2\\x80\\xc2\\x9f\xc2\xa0\xc3\xa9"},
           // Longer characters stay whole.
           Case{"\xe2\x80\xa8\xf0\x9f\x8c\x8a", "\xe2\x80\xa8\xf0\x9f\x8c\x8a"},
           // A byte of no well-formed character, such as a lone 0x9B (the
           // one-byte CSI of 8-bit terminals), is escaped.
           Case{"\x9b"
                "2J",
                "\\x9b2J"},
           Case{"\xc0\xaf \xff \xe2\x82", "\\xc0\\xaf \\xff \\xe2\\x82"},
           Case{"\xed\xa0\x80", "\\xed\\xa0\\x80"},                      // a surrogate
           Case{"plan\xe0\x80\x80.0.sbd", "plan\\xe0\\x80\\x80.0.sbd"},  // U+0000 in an overlong three-byte form
       }) {
    EXPECT_EQ(sondrel::control_escaped(c.bytes), c.shown) << sondrel::escaped(c.bytes);
  }
}

// Runs of bytes shown as themselves end at every kind of escape, also at
// the first and the last byte.
TEST(Escaped, EscapesEveryByteOutsidePrintableAsciiAndTheTwoNamedOnes) {
  using namespace std::string_literals;
  EXPECT_EQ(sondrel::escaped("\"MPS 2;\\x\0\x7f\x80\xff\n\r\tPFD 2 1000\x01"s),
            "\\\"MPS 2;\\\\x\\0\\x7f\\x80\\xff\\n\\r\\tPFD 2 1000\\x01");
  EXPECT_EQ(sondrel::escaped(""), "");
  EXPECT_EQ(sondrel::escaped("plain ~ text"), "plain ~ text");
  // A byte shown in a run and the same byte escaped alone look the same,
  // for every byte.
  for (int value = 0; value <= 0xFF; ++value) {
    const auto byte = static_cast<std::uint8_t>(value);
    std::string alone;
    sondrel::append_escaped(alone, byte);
    const std::string run(9, static_cast<char>(byte));
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += alone;
    EXPECT_EQ(sondrel::escaped(run), nine) << value;
  }
}

// Every length around the eight-byte steps, with one byte out of place at
// each position in turn: the word tests must find it wherever it stands and
// must not take a neighbour's borrow for one.
TEST(PrintableAscii, FindsAnyByteOutsideTheRangeAtAnyPosition) {
  for (std::size_t size = 0; size <= 19; ++size) {
    // Bytes at the range's edges and either side of the refused ';'.
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += " ~:<!}"[i % 6];
    EXPECT_TRUE(sondrel::is_printable_ascii(text)) << size;
    EXPECT_TRUE(sondrel::is_printable_ascii(text, ';')) << size;
    for (std::size_t at = 0; at < size; ++at) {
      for (const char bad : {'\0', '\x1f', '\x7f', '\x80', '\xc2', '\xff'}) {
        std::string broken = text;
        broken[at] = bad;
        EXPECT_FALSE(sondrel::is_printable_ascii(broken)) << size << " " << at << " " << int(bad);
      }
      std::string split = text;
      split[at] = ';';
      EXPECT_TRUE(sondrel::is_printable_ascii(split)) << size << " " << at;
      EXPECT_FALSE(sondrel::is_printable_ascii(split, ';')) << size << " " << at;
    }
  }
}

}  // namespace
