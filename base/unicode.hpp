// UTF-8 validation and white-space trimming of command text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sondrel {

// True when `bytes` is well-formed UTF-8: no overlong forms, no surrogates
// (U+D800-U+DFFF), nothing above U+10FFFF, no truncated sequence.
bool is_valid_utf8(std::string_view bytes);

// The length of the longest well-formed UTF-8 start of `bytes`: the offset
// of the first byte that breaks it, or the size when all are well formed.
std::size_t valid_utf8_length(std::string_view bytes);

// The length of the well-formed UTF-8 character at the start of `bytes`,
// 1 to 4; 0 when none starts there (a lone continuation byte, an overlong
// form, a surrogate, a value above U+10FFFF, a sequence cut short) or
// `bytes` is empty.
std::size_t utf8_character_length(std::string_view bytes);

// True for the characters of the Unicode White_Space property:
// U+0009-U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028,
// U+2029, U+202F, U+205F and U+3000.
bool is_white_space(std::uint32_t code_point);

// The code point that starts at `offset` of `text` (valid UTF-8), and
// `offset` moved past it.
std::uint32_t next_code_point(std::string_view text, std::size_t& offset);

// The work of trim_white_space once an end of `text` may be white space.
std::string_view trim_white_space_at_ends(std::string_view text);

// `text` (valid UTF-8) without white space (is_white_space) at either end.
// Nothing else, not U+001C-U+001F and not the byte order mark, is trimmed.
inline std::string_view trim_white_space(std::string_view text) {
  // Nearly every command begins and ends with ASCII other than white space
  // (0x21-0x7F), which is decided here without a call.
  const auto visible_ascii = [](char c) { return static_cast<unsigned char>(c) - 0x21u < 0x5Fu; };
  if (!text.empty() && visible_ascii(text.front()) && visible_ascii(text.back())) return text;
  return trim_white_space_at_ends(text);
}

}  // namespace sondrel
