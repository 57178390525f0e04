#include "message_echo.hpp"

namespace sondrel {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void append_byte(std::string& out, std::uint8_t byte) {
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
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0Fu];
  }
}

}  // namespace

std::string render_message_list(const std::vector<trevane::SbdMessage>& messages) {
  std::string out = "[";
  for (std::size_t i = 0; i < messages.size(); ++i) {
    if (i != 0) out += ", ";
    out += "b\"";
    for (const std::uint8_t byte : messages[i]) append_byte(out, byte);
    out += '"';
  }
  out += ']';
  return out;
}

}  // namespace sondrel
