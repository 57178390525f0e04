#include "wide_encoding.hpp"

#include <algorithm>
#include <cstddef>

namespace sondrel::lint {
namespace {

constexpr std::size_t kSampleCharacters = 16;

bool starts_with(std::string_view bytes, std::string_view mark) { return bytes.starts_with(mark); }

// Whether each of the first characters of `bytes` (up to
// kSampleCharacters whole ones, at least two) is an ASCII character other
// than NUL in units of `size` bytes, with the character's byte at `at`.
bool ascii_in_units(std::string_view bytes, std::size_t size, std::size_t at) {
  const std::size_t units = std::min(bytes.size() / size, kSampleCharacters);
  if (units < 2) return false;
  for (std::size_t unit = 0; unit < units; ++unit) {
    for (std::size_t i = 0; i < size; ++i) {
      const auto byte = static_cast<unsigned char>(bytes[unit * size + i]);
      if (i == at ? (byte == 0 || byte >= 0x80) : byte != 0) return false;
    }
  }
  return true;
}

}  // namespace

std::optional<WideEncoding> wide_encoding(std::string_view bytes) {
  using namespace std::string_view_literals;
  // UTF-32LE's mark begins with UTF-16LE's, so it is looked for first.
  if (starts_with(bytes, "\xFF\xFE\0\0"sv)) return WideEncoding{32, true, true};
  if (starts_with(bytes, "\0\0\xFE\xFF"sv)) return WideEncoding{32, false, true};
  if (starts_with(bytes, "\xFF\xFE"sv)) return WideEncoding{16, true, true};
  if (starts_with(bytes, "\xFE\xFF"sv)) return WideEncoding{16, false, true};
  if (ascii_in_units(bytes, 4, 0)) return WideEncoding{32, true, false};
  if (ascii_in_units(bytes, 4, 3)) return WideEncoding{32, false, false};
  if (ascii_in_units(bytes, 2, 0)) return WideEncoding{16, true, false};
  if (ascii_in_units(bytes, 2, 1)) return WideEncoding{16, false, false};
  return std::nullopt;
}

std::string wide_encoding_name(const WideEncoding& encoding) {
  return "UTF-" + std::to_string(encoding.bits) + (encoding.little_endian ? " (little-endian, " : " (big-endian, ") +
         (encoding.marked ? "by its byte order mark)" : "by its NUL bytes)");
}

std::string conversion_command(const WideEncoding& encoding) {
  // With its mark, iconv finds the byte order itself (and drops the mark);
  // without it, it must be told.
  const std::string name = "UTF-" + std::to_string(encoding.bits) +
                           (encoding.marked          ? ""
                            : encoding.little_endian ? "LE"
                                                     : "BE");
  return "iconv -f " + name + " -t UTF-8";
}

}  // namespace sondrel::lint
