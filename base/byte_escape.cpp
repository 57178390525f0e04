/*
 * Turns arbitrary bytes into one line of printable text in two ways. escaped() judges each byte
 * alone through append_escaped(), so non-ASCII text becomes hex. append_control_escaped() instead
 * walks the text character by character, asks character_length() whether well-formed UTF-8 starts
 * at the front, and escapes only controls and malformed bytes. Results are appended to a string,
 * and no state is kept between calls.
 */
#include "byte_escape.hpp"

#include <algorithm>

namespace sondrel {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

bool is_continuation(std::uint8_t byte) { return (byte & 0xC0u) == 0x80u; }

// The length of the well-formed UTF-8 character at the start of `bytes`, or
// 0 when none starts there (a lone continuation byte, an overlong form, a
// surrogate, a value above U+10FFFF or a cut-off sequence).
std::size_t character_length(std::string_view bytes) {
  // Where char is signed, a byte such as 0x80 would otherwise compare as negative in the range
  // checks below.
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  // Needs at least one byte, which the caller's loop condition ensures.
  const std::uint8_t lead = at(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t low = 0x80;  // the range allowed for the second byte
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 9F BF would be U+07FF, which fits in two bytes, and ED A0 80 would be the surrogate
    // U+D800.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size test comes first, so that at(1) is not read past the end.
  if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!is_continuation(at(i))) return 0;
  }
  return length;
}

void append_hex_escaped(std::string& out, std::uint8_t byte) {
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0Fu];
}

}  // namespace

void append_escaped(std::string& out, std::uint8_t byte) {
  switch (byte) {
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '"':
      out += "\\\"";
      return;
    case 0x00:
      out += "\\0";
      return;
    default:
      break;
  }
  if (byte >= 0x20 && byte <= 0x7E) {
    out += static_cast<char>(byte);
  } else {
    append_hex_escaped(out, byte);
  }
}

std::string escaped(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) append_escaped(out, static_cast<std::uint8_t>(c));
  return out;
}

std::string control_escaped(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  append_control_escaped(out, bytes);
  return out;
}

void append_control_escaped(std::string& out, std::string_view bytes) {
  // Bytes from 0x80 up fail whether char is signed (negative) or unsigned (above 0x7E).
  const auto printable = [](char c) { return c >= 0x20 && c <= 0x7E; };
  if (std::all_of(bytes.begin(), bytes.end(), printable)) {
    out.append(bytes);
    return;
  }
  while (!bytes.empty()) {
    const auto byte = static_cast<std::uint8_t>(bytes.front());
    const std::size_t length = character_length(bytes);
    if (length == 0 || byte < 0x20 || byte == 0x7F) {
      // Only one byte is dropped, so the next may start a character: E2 82 41 becomes \xe2\x82A.
      append_escaped(out, byte);
      bytes.remove_prefix(1);
    } else if (length == 2 && byte == 0xC2 && static_cast<std::uint8_t>(bytes[1]) <= 0x9F) {
      append_hex_escaped(out, byte);  // a C1 control: both of its bytes
      append_hex_escaped(out, static_cast<std::uint8_t>(bytes[1]));
      bytes.remove_prefix(2);
    } else {
      out.append(bytes.substr(0, length));
      bytes.remove_prefix(length);
    }
  }
}

}  // namespace sondrel
