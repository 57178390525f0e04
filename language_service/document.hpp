// An open command file as an editor holds it: its text, its version, the
// edits that change it, and positions in the editor's terms.
//
// Editors count a position as a line and a character within it. Lines end
// at a line feed, a CR LF or a lone carriage return; characters are
// counted in the code units the client and server agreed on: UTF-8 bytes,
// UTF-16 units (two for a character outside the Basic Multilingual Plane)
// or UTF-32 code points. A byte of the text that belongs to no UTF-8
// character counts as one unit in every encoding, as the U+FFFD a reader
// puts in its place. Every conversion between positions and byte offsets
// of the text is made here and nowhere else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sondrel::language_service {

enum class PositionEncoding { utf8, utf16, utf32 };

struct Position {
  std::size_t line = 0;       // from 0
  std::size_t character = 0;  // code units from the line's start
  friend bool operator==(const Position&, const Position&) = default;
};

struct Range {
  Position start;
  Position end;
  friend bool operator==(const Range&, const Range&) = default;
};

// A range of the text in bytes: [begin, end).
struct ByteRange {
  std::size_t begin = 0;
  std::size_t end = 0;
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

class Document {
 public:
  Document() : Document(std::string{}, 0) {}
  Document(std::string text, std::int64_t version);

  const std::string& text() const { return text_; }
  // The text for a call that changes bytes for a while and puts them back
  // before it returns (the lint engine's reading in place).
  std::string& text_in_place() { return text_; }
  std::int64_t version() const { return version_; }
  void set_version(std::int64_t version) { version_ = version; }

  // The number of lines: one more than the line breaks.
  std::size_t line_count() const { return line_starts_.size(); }
  // The byte offset where line `line` starts; the text's size past the last.
  std::size_t line_start(std::size_t line) const;
  // The byte offset just before line `line`'s break (or the text's end).
  std::size_t line_end(std::size_t line) const;

  // The byte offset of `position`, clamped into the text: a line past the
  // last gives the end of the text, a character past the line's end gives
  // its end (before its line break), and a position inside a character
  // (between the two units of a surrogate pair, or among a character's
  // UTF-8 bytes) gives that character's start.
  std::size_t offset_of(Position position, PositionEncoding encoding) const;

  // The position of byte `offset` (clamped to the text's size). An offset
  // inside a character or a CR LF gives the position of its start.
  Position position_of(std::size_t offset, PositionEncoding encoding) const;

  ByteRange byte_range(const Range& range, PositionEncoding encoding) const;
  Range range_of(ByteRange range, PositionEncoding encoding) const;

  // Replaces the whole text.
  void replace_all(std::string text);

  // Replaces the bytes of `range` (its ends clamped as offset_of does, and
  // put in order) by `replacement`.
  void replace(const Range& range, std::string_view replacement, PositionEncoding encoding);

  // The same with a range in bytes, clamped to the text.
  void replace_bytes(ByteRange range, std::string_view replacement);

  // One replacement, in bytes of the text as it stood before it.
  struct Edit {
    ByteRange replaced;
    std::size_t inserted;  // the bytes put in their place
  };
  // The edits made since the last call, in order, for a reader that keeps
  // what it found in each part of the text; `whole` when the text was
  // replaced whole (or more edits were made than are kept).
  struct Edits {
    bool whole = false;
    std::vector<Edit> edits;
  };
  Edits take_edits();

 private:
  void index_lines();

  std::string text_;
  std::int64_t version_;
  std::vector<std::size_t> line_starts_;  // byte offset of each line's start, the first at 0
  Edits edits_{true, {}};
};

// The number of units `text` takes in `encoding`.
std::size_t unit_count(std::string_view text, PositionEncoding encoding);

// The byte offset in `text` after `units` units in `encoding`, clamped to
// its size; stops at the start of a character the count would cut.
std::size_t offset_after_units(std::string_view text, std::size_t units, PositionEncoding encoding);

}  // namespace sondrel::language_service
