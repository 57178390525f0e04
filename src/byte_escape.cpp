/*
 * Maps each byte on its own to printable text, short escapes first, then plain ASCII, then hex, so
 * a string is escaped by appending its bytes in turn.
 */
#include "byte_escape.hpp"

namespace sondrel {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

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
    out += "\\x";
    // High four bits first: 0x1B becomes \x1b.
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0Fu];
  }
}

std::string escaped(std::string_view bytes) {
  std::string out;
  // A lower bound, as each byte gives at least one character.
  out.reserve(bytes.size());
  for (const char c : bytes) append_escaped(out, static_cast<std::uint8_t>(c));
  return out;
}

}  // namespace sondrel
