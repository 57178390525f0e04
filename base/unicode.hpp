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

// The code point that starts at `offset` of `text` (valid UTF-8), and
// `offset` moved past it.
std::uint32_t next_code_point(std::string_view text, std::size_t& offset);

// `text` (valid UTF-8) without the characters of the Unicode White_Space
// property at either end: U+0009-U+000D, U+0020, U+0085, U+00A0, U+1680,
// U+2000-U+200A, U+2028, U+2029, U+202F, U+205F and U+3000. Nothing else,
// not U+001C-U+001F and not the byte order mark, is trimmed.
std::string_view trim_white_space(std::string_view text);

}  // namespace sondrel
