#include "document.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sondrel::language_service {
namespace {

using enum PositionEncoding;
using namespace std::string_view_literals;

// "😀" is outside the Basic Multilingual Plane: 4 bytes, 2 UTF-16 units, 1
// code point; "é" is 2 bytes and one unit in UTF-16.
constexpr std::string_view kMixed =
    "MIS\t1 500\r\n"  // CR LF
    "\xF0\x9F\x98\x80"
    "x\r"  // lone CR
    "\xC3\xA9"
    "\0y\n"  // NUL
    "a\xFF"
    "b"sv;  // a byte of no character

struct Place {
  std::size_t offset;
  Position utf8;
  Position utf16;
  Position utf32;
};

TEST(DocumentTest, PositionsInEachEncoding) {
  const Document document(std::string(kMixed.data(), kMixed.size()), 1);
  EXPECT_EQ(document.line_count(), 4u);
  const std::vector<Place> places = {
      {0, {0, 0}, {0, 0}, {0, 0}},  {4, {0, 4}, {0, 4}, {0, 4}},   // after the tab: one unit
      {9, {0, 9}, {0, 9}, {0, 9}},                                 // the line's end, before CR LF
      {11, {1, 0}, {1, 0}, {1, 0}},                                // after CR LF
      {15, {1, 4}, {1, 2}, {1, 1}},                                // after the emoji
      {16, {1, 5}, {1, 3}, {1, 2}},                                // before the lone CR
      {17, {2, 0}, {2, 0}, {2, 0}},                                // a lone CR ends the line
      {19, {2, 2}, {2, 1}, {2, 1}},                                // after é
      {20, {2, 3}, {2, 2}, {2, 2}},                                // after the NUL
      {22, {3, 0}, {3, 0}, {3, 0}}, {24, {3, 2}, {3, 2}, {3, 2}},  // the stray byte counts as one unit
      {25, {3, 3}, {3, 3}, {3, 3}},                                // the end
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.offset);
    EXPECT_EQ(document.position_of(place.offset, utf8), place.utf8);
    EXPECT_EQ(document.position_of(place.offset, utf16), place.utf16);
    EXPECT_EQ(document.position_of(place.offset, utf32), place.utf32);
    EXPECT_EQ(document.offset_of(place.utf8, utf8), place.offset);
    EXPECT_EQ(document.offset_of(place.utf16, utf16), place.offset);
    EXPECT_EQ(document.offset_of(place.utf32, utf32), place.offset);
  }
}

TEST(DocumentTest, PositionsOutsideTheTextAreClamped) {
  const Document document(std::string(kMixed.data(), kMixed.size()), 1);
  struct Case {
    Position position;
    PositionEncoding encoding;
    std::size_t offset;
  };
  const std::vector<Case> cases = {
      {{0, 99}, utf16, 9},       // past the line's end: before its CR LF
      {{1, 1}, utf16, 11},       // between the two units of a surrogate pair: the character's start
      {{1, 2}, utf8, 11},        // among the emoji's bytes
      {{2, 99}, utf32, 22 - 1},  // the end of a line ended by LF
      {{4, 0}, utf16, 25},       // a line past the last: the text's end
      {{99, 99}, utf8, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position.line << ":" << c.position.character);
    EXPECT_EQ(document.offset_of(c.position, c.encoding), c.offset);
  }
  // An offset inside a character or a CR LF is placed at its start.
  EXPECT_EQ(document.position_of(13, utf16), (Position{1, 0}));
  EXPECT_EQ(document.position_of(10, utf16), (Position{0, 9}));
  EXPECT_EQ(document.position_of(1000, utf16), (Position{3, 3}));
}

TEST(DocumentTest, EditsKeepTheLinesRight) {
  Document document("MIS 1 500\nMPS 2\n", 1);
  // Joining a CR and an LF across an edit makes one line break of them.
  document.replace({{0, 9}, {0, 9}}, "\r", utf16);
  EXPECT_EQ(document.text(), "MIS 1 500\r\nMPS 2\n");
  EXPECT_EQ(document.line_count(), 3u);
  // A reversed range is taken in order; ends past the text are clamped.
  document.replace({{1, 3}, {0, 3}}, "", utf16);
  EXPECT_EQ(document.text(), "MIS 2\n");
  document.replace({{5, 0}, {9, 9}}, "ABC", utf16);
  EXPECT_EQ(document.text(), "MIS 2\nABC");
  // A lone CR inserted splits a line.
  document.replace({{1, 1}, {1, 1}}, "\r", utf32);
  EXPECT_EQ(document.line_count(), 3u);
  EXPECT_EQ(document.line_start(2), 8u);
  document.replace_all("");
  EXPECT_EQ(document.line_count(), 1u);
  EXPECT_EQ(document.offset_of({0, 5}, utf8), 0u);
}

TEST(DocumentTest, UnitCounts) {
  EXPECT_EQ(unit_count("\xF0\x9F\x98\x80\xC3\xA9z", utf8), 7u);
  EXPECT_EQ(unit_count("\xF0\x9F\x98\x80\xC3\xA9z", utf16), 4u);
  EXPECT_EQ(unit_count("\xF0\x9F\x98\x80\xC3\xA9z", utf32), 3u);
  EXPECT_EQ(unit_count("\xF0\x9F\x98", utf16), 3u);  // a character cut short: three stray bytes
}

}  // namespace
}  // namespace sondrel::language_service
