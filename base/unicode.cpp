#include "unicode.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sondrel {
namespace {

// Length of the well-formed sequence starting at `at`, or 0. The ranges of
// the second byte exclude overlong forms, surrogates and code points above
// U+10FFFF.
// (Plain functions of values: this runs for every character that is not
// ASCII, and under AddressSanitizer a lambda holding references to the
// arguments gives each call a stack frame of its own.)
bool in_range(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

bool is_continuation(unsigned char byte) { return in_range(byte, 0x80, 0xBF); }

std::size_t sequence_length(const unsigned char* at, std::size_t left) {
  const unsigned char lead = at[0];
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && is_continuation(at[1]) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return left >= 3 && in_range(at[1], low, high) && is_continuation(at[2]) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return left >= 4 && in_range(at[1], low, high) && is_continuation(at[2]) && is_continuation(at[3]) ? 4 : 0;
  }
  return 0;
}

std::uint32_t decode(const unsigned char* at, std::size_t length) {
  switch (length) {
    case 1:
      return at[0];
    case 2:
      return (std::uint32_t{at[0] & 0x1Fu} << 6) | (at[1] & 0x3Fu);
    case 3:
      return (std::uint32_t{at[0] & 0x0Fu} << 12) | (std::uint32_t{at[1] & 0x3Fu} << 6) | (at[2] & 0x3Fu);
    default:
      return (std::uint32_t{at[0] & 0x07u} << 18) | (std::uint32_t{at[1] & 0x3Fu} << 12) |
             (std::uint32_t{at[2] & 0x3Fu} << 6) | (at[3] & 0x3Fu);
  }
}

const unsigned char* bytes_of(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

std::size_t utf8_character_length(std::string_view bytes) {
  return bytes.empty() ? 0 : sequence_length(bytes_of(bytes), bytes.size());
}

bool is_white_space(std::uint32_t code_point) {
  return (code_point >= 0x09 && code_point <= 0x0D) || code_point == 0x20 || code_point == 0x85 || code_point == 0xA0 ||
         code_point == 0x1680 || (code_point >= 0x2000 && code_point <= 0x200A) || code_point == 0x2028 ||
         code_point == 0x2029 || code_point == 0x202F || code_point == 0x205F || code_point == 0x3000;
}

std::size_t valid_utf8_length(std::string_view bytes) {
  const unsigned char* const start = bytes_of(bytes);
  const unsigned char* at = start;
  std::size_t left = bytes.size();
  while (left > 0) {
    // Runs of ASCII are the common case; skip them eight bytes at a time.
    while (left >= 8) {
      std::uint64_t word;
      std::memcpy(&word, at, sizeof word);
      if ((word & 0x8080808080808080u) != 0) break;
      at += 8;
      left -= 8;
    }
    if (left == 0) break;
    const std::size_t length = sequence_length(at, left);
    if (length == 0) break;
    at += length;
    left -= length;
  }
  return static_cast<std::size_t>(at - start);
}

bool is_valid_utf8(std::string_view bytes) { return valid_utf8_length(bytes) == bytes.size(); }

std::uint32_t next_code_point(std::string_view text, std::size_t& offset) {
  const unsigned char* at = bytes_of(text) + offset;
  const std::size_t length = std::max<std::size_t>(sequence_length(at, text.size() - offset), 1);
  offset += length;
  return decode(at, length);
}

std::string_view trim_white_space_at_ends(std::string_view text) {
  const unsigned char* bytes = bytes_of(text);
  std::size_t begin = 0;
  std::size_t end = text.size();
  // Commands are nearly always ASCII at both ends; an ASCII byte is decided
  // without decoding.
  const auto is_ascii = [](unsigned char byte) { return byte < 0x80u; };
  const auto is_ascii_space = [](unsigned char byte) { return byte == ' ' || (byte >= 0x09u && byte <= 0x0Du); };
  while (begin < end) {
    if (is_ascii(bytes[begin])) {
      if (!is_ascii_space(bytes[begin])) break;
      ++begin;
      continue;
    }
    const std::size_t length = sequence_length(bytes + begin, end - begin);
    if (length == 0 || !is_white_space(decode(bytes + begin, length))) break;
    begin += length;
  }
  while (end > begin) {
    if (is_ascii(bytes[end - 1])) {
      if (!is_ascii_space(bytes[end - 1])) break;
      --end;
      continue;
    }
    std::size_t start = end - 1;
    while (start > begin && (bytes[start] & 0xC0u) == 0x80u) --start;
    const std::size_t length = end - start;
    if (sequence_length(bytes + start, length) != length || !is_white_space(decode(bytes + start, length))) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace sondrel
