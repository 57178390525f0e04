/*
 * Holds a text together with a table of its line starts and a record of its edits, and converts
 * between byte offsets and line-and-character positions. A conversion finds the line in the table,
 * then walks along it with step_at, so both directions count characters alike. A replacement
 * changes the text, rebuilds the table and then notes the edit; replace does this through
 * replace_bytes. take_edits hands the record over and empties it, so it serves a single reader.
 */
#include "document.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "unicode.hpp"

namespace sondrel::language_service {
namespace {

// The bytes and units of the character at the start of `text` (not empty).
struct Step {
  std::size_t bytes;
  std::size_t units;
};

// `text` must not be empty, as its first byte is read at once. Both counts returned are at least
// 1, which is what makes the loops below end.
Step step_at(std::string_view text, PositionEncoding encoding) {
  if (static_cast<unsigned char>(text.front()) < 0x80) return {1, 1};
  const std::size_t length = utf8_character_length(text);
  if (length == 0) return {1, 1};  // a byte of no character: one U+FFFD
  switch (encoding) {
    case PositionEncoding::utf8:
      return {length, length};
    case PositionEncoding::utf16:
      // UTF-8 takes four bytes just for the characters above U+FFFF, the ones UTF-16 writes as two
      // units.
      return {length, length == 4 ? std::size_t{2} : std::size_t{1}};
    case PositionEncoding::utf32:
      break;
  }
  return {length, 1};
}

}  // namespace

std::size_t unit_count(std::string_view text, PositionEncoding encoding) {
  std::size_t units = 0;
  while (!text.empty()) {
    const Step step = step_at(text, encoding);
    units += step.units;
    text.remove_prefix(step.bytes);
  }
  return units;
}

std::size_t offset_after_units(std::string_view text, std::size_t units, PositionEncoding encoding) {
  std::size_t offset = 0;
  while (offset < text.size()) {
    const Step step = step_at(text.substr(offset), encoding);
    // With 1 UTF-16 unit left before a 4-byte character, which needs 2, the walk stops in front of
    // it.
    if (step.units > units) break;
    units -= step.units;
    offset += step.bytes;
  }
  return offset;
}

Document::Document(std::string text, std::int64_t version) : text_(std::move(text)), version_(version) {
  index_lines();
}

// Rebuilds the whole table. "a\r\nb\rc\n" gives the starts 0, 3, 5 and 7: a break at the very end
// opens one more, empty line.
void Document::index_lines() {
  line_starts_.clear();
  line_starts_.push_back(0);
  const char* const data = text_.data();
  const std::size_t size = text_.size();
  std::size_t at = 0;
  while (at < size) {
    // Line feeds are found a block at a time; a carriage return is rare.
    const void* lf = std::memchr(data + at, '\n', size - at);
    const std::size_t next_lf = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : size;
    // Looking no further than the next line feed lets whichever break comes first end the line.
    const void* cr = std::memchr(data + at, '\r', next_lf - at);
    if (cr) {
      const std::size_t at_cr = static_cast<std::size_t>(static_cast<const char*>(cr) - data);
      at = at_cr + 1 < size && data[at_cr + 1] == '\n' ? at_cr + 2 : at_cr + 1;
    } else if (lf) {
      at = next_lf + 1;
    } else {
      break;
    }
    line_starts_.push_back(at);
  }
}

std::size_t Document::line_start(std::size_t line) const {
  return line < line_starts_.size() ? line_starts_[line] : text_.size();
}

std::size_t Document::line_end(std::size_t line) const {
  if (line + 1 >= line_starts_.size()) return text_.size();
  std::size_t end = line_starts_[line + 1] - 1;  // the break's last byte
  // The comparison with the line's start keeps an empty first line from reading a byte before the
  // text.
  if (text_[end] == '\n' && end > line_starts_[line] && text_[end - 1] == '\r') --end;
  return end;
}

std::size_t Document::offset_of(Position position, PositionEncoding encoding) const {
  if (position.line >= line_starts_.size()) return text_.size();
  const std::size_t start = line_start(position.line);
  const std::string_view line = std::string_view(text_).substr(start, line_end(position.line) - start);
  return start + offset_after_units(line, position.character, encoding);
}

Position Document::position_of(std::size_t offset, PositionEncoding encoding) const {
  offset = std::min(offset, text_.size());
  const auto after = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
  // The table begins with 0, so upper_bound cannot return its beginning and there is a line to
  // step back to.
  const auto line = static_cast<std::size_t>(after - line_starts_.begin()) - 1;
  const std::size_t start = line_starts_[line];
  const std::string_view text = std::string_view(text_).substr(start, line_end(line) - start);
  const std::size_t end = std::min(offset - start, text.size());
  // An offset inside a character counts from that character's start.
  std::size_t units = 0;
  std::size_t at = 0;
  while (at < end) {
    const Step step = step_at(text.substr(at), encoding);
    if (at + step.bytes > end) break;
    units += step.units;
    at += step.bytes;
  }
  return {line, units};
}

ByteRange Document::byte_range(const Range& range, PositionEncoding encoding) const {
  std::size_t begin = offset_of(range.start, encoding);
  std::size_t end = offset_of(range.end, encoding);
  if (end < begin) std::swap(begin, end);
  return {begin, end};
}

Range Document::range_of(ByteRange range, PositionEncoding encoding) const {
  return {position_of(range.begin, encoding), position_of(range.end, encoding)};
}

void Document::replace_all(std::string text) {
  text_ = std::move(text);
  index_lines();
  // Edits noted earlier are dropped, as their offsets mean nothing in the new text.
  edits_ = {true, {}};
}

Document::Edits Document::take_edits() { return std::exchange(edits_, Edits{}); }

void Document::replace(const Range& range, std::string_view replacement, PositionEncoding encoding) {
  replace_bytes(byte_range(range, encoding), replacement);
}

void Document::replace_bytes(ByteRange range, std::string_view replacement) {
  const std::size_t begin = std::min(range.begin, text_.size());
  // A range whose end lies before its begin becomes an insertion at begin here, whereas replace
  // has already swapped such ends.
  const std::size_t end = std::clamp(range.end, begin, text_.size());
  text_.replace(begin, end - begin, replacement);
  index_lines();
  // Past this many, what was edited is as good as the whole text.
  constexpr std::size_t kMostEditsKept = 64;
  // Once `whole` is set, single edits are not noted again until take_edits resets the record; the
  // 65th edit sets it.
  if (!edits_.whole) {
    edits_.edits.push_back({{begin, end}, replacement.size()});
    if (edits_.edits.size() > kMostEditsKept) edits_ = {true, {}};
  }
}

}  // namespace sondrel::language_service
