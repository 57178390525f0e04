/*
 * Cuts long texts to a bounded number of characters for messages and reports. Cuts fall only where
 * a character starts, so no UTF-8 sequence is split, and the results, except quoted_excerpt's, are
 * views into the caller's text.
 */
#include "excerpt.hpp"

namespace sondrel::lint {
namespace {

bool starts_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0u) != 0x80u; }

// The byte offset of the character `count` characters into `text`, or its
// size when it has fewer.
std::size_t offset_after(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // With a count of 1, "éa" returns 2, the offset of the second character.
    if (starts_character(text[at]) && seen++ == count) return at;
  }
  return text.size();
}

}  // namespace

std::string_view first_characters(std::string_view text, std::size_t limit) {
  // A text never has more characters than bytes, so a short one needs no walk.
  if (text.size() <= limit) return text;
  return text.substr(0, offset_after(text, limit));
}

std::string quoted_excerpt(std::string_view text) {
  const std::string_view kept = first_characters(text, kQuoteLimit);
  return kept.size() == text.size() ? std::string(text) : std::string(kept) + "...";
}

LineWindow line_window(std::string_view line, std::size_t column) {
  if (first_characters(line, kShownLimit).size() == line.size()) return {line, 1, false, false};
  // Column 100 starts the window at column 60; columns up to 40 start it at 1, without wrapping
  // below zero.
  const std::size_t first_column = column > kShownBefore ? column - kShownBefore : 1;
  const std::string_view rest = line.substr(offset_after(line, first_column - 1));
  const std::string_view shown = first_characters(rest, kShownLimit);
  return {shown, first_column, first_column > 1, shown.size() < rest.size()};
}

}  // namespace sondrel::lint
