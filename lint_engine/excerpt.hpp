// Bounded parts of long texts: what a message quotes of a value or a text,
// and what a report shows of a long line or command, so that no report
// grows with the length of a line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sondrel::lint {

// Characters of a value or text that a message quotes.
inline constexpr std::size_t kQuoteLimit = 24;

// Characters of a line or a command that a report shows whole; of a longer
// one it shows this many.
inline constexpr std::size_t kShownLimit = 300;

// Characters shown before the first one concerned, when a long line is
// shown in part.
inline constexpr std::size_t kShownBefore = 40;

// The first `limit` characters of `text`; a character is counted at each
// byte that is not a UTF-8 continuation byte.
std::string_view first_characters(std::string_view text, std::size_t limit);

// `text` as a message quotes it: whole up to kQuoteLimit characters,
// otherwise its first kQuoteLimit characters and "...".
std::string quoted_excerpt(std::string_view text);

// The part of a line shown above a caret at `column` (1-based).
struct LineWindow {
  std::string_view text;     // the characters shown
  std::size_t first_column;  // the column of the first of them
  bool cut_before;           // the line has characters before them
  bool cut_after;            // and after them
};

// The whole line when it has at most kShownLimit characters; otherwise
// kShownLimit characters from kShownBefore before `column` on.
LineWindow line_window(std::string_view line, std::size_t column);

}  // namespace sondrel::lint
