/*
 * Turns bytes into base64 text and back, both directions going through one alphabet string.
 * Encoding packs up to three bytes into a 24-bit group and cuts it into four sextets; decoding
 * shifts sextets into the same kind of group, emits three bytes at every fourth one and settles
 * the tail after its loop.
 */
#include "base64.hpp"

#include <algorithm>

namespace sondrel::mail_format {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// A multiple of three, so only the last line can need padding.
constexpr std::size_t kBytesPerLine = 57;  // 76 characters

int sextet_of(char c) {
  const std::size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string base64_lines(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (std::size_t line = 0; line < bytes.size(); line += kBytesPerLine) {
    const auto chunk = bytes.subspan(line, std::min(kBytesPerLine, bytes.size() - line));
    for (std::size_t i = 0; i < chunk.size(); i += 3) {
      const std::size_t left = chunk.size() - i;
      // A lone byte 0x4D gives the group 0x4D0000, whose first sextets 19 and 16 are written as
      // "TQ", then "==".
      const unsigned group = (unsigned{chunk[i]} << 16) | (left > 1 ? unsigned{chunk[i + 1]} << 8 : 0u) |
                             (left > 2 ? unsigned{chunk[i + 2]} : 0u);
      text += kAlphabet[(group >> 18) & 63];
      text += kAlphabet[(group >> 12) & 63];
      text += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
      text += left > 2 ? kAlphabet[group & 63] : '=';
    }
    text += "\r\n";
  }
  return text;
}

std::optional<std::vector<std::uint8_t>> base64_decoded(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  unsigned group = 0;
  std::size_t sextets = 0;
  std::size_t padding = 0;
  for (char c : text) {
    if (c == '\r' || c == '\n') continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const int sextet = sextet_of(c);
    if (sextet < 0 || padding > 0) return std::nullopt;  // a stray character, or data after the padding
    group = (group << 6) | static_cast<unsigned>(sextet);
    if (++sextets % 4 == 0) {
      bytes.push_back(static_cast<std::uint8_t>(group >> 16));
      bytes.push_back(static_cast<std::uint8_t>(group >> 8));
      bytes.push_back(static_cast<std::uint8_t>(group));
      group = 0;
    }
  }
  const std::size_t tail = sextets % 4;
  // One leftover sextet has 6 bits, too few for a byte; two need "==" and three need "=".
  if (tail == 1 || (tail == 0 && padding != 0) || (tail != 0 && tail + padding != 4)) return std::nullopt;
  // Two sextets hold 12 bits, of which the low 4 are surplus; three hold 18, two bytes and 2
  // surplus bits.
  if (tail >= 2) bytes.push_back(static_cast<std::uint8_t>(group >> (tail == 2 ? 4 : 10)));
  if (tail == 3) bytes.push_back(static_cast<std::uint8_t>(group >> 2));
  return bytes;
}

}  // namespace sondrel::mail_format
