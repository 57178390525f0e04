// Characters in a command that the float reads as something else than the
// operator sees: tabs, carriage returns, byte order marks, spaces that are
// not the ASCII blank, invisible and control characters, and other
// non-ASCII characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "finding.hpp"

namespace sondrel::lint {

// Adds a finding for each run of such characters of one kind in `command`
// (valid UTF-8), which starts at byte `offset` of its line.
void find_suspect_characters(std::string_view command, std::size_t offset, Findings& findings);

// "U+00A0 NO-BREAK SPACE", or "U+0416" for a code point without a name here.
std::string code_point_text(std::uint32_t code_point);

// How a character appears in a message: 'G' for a printable ASCII one, its
// code point text otherwise. `at` is its first byte in `text` (valid UTF-8).
std::string character_text(std::string_view text, std::size_t at);

// `text` (valid UTF-8) with each control character shown as its control
// picture (U+2400 and on) and each invisible character as U+FFFD, so that
// every character takes one column and none hides. A byte that breaks
// UTF-8 shows as U+FFFD too.
std::string visible_text(std::string_view text);

// The same, appended to `out`.
void append_visible_text(std::string& out, std::string_view text);

}  // namespace sondrel::lint
