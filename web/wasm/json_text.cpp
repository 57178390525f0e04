/*
 * Escapes text byte by byte onto the end of the caller's string.
 */
#include "json_text.hpp"

#include <fmt/core.h>

namespace sondrel::web {

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass as control
    // characters.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += fmt::format("\\u{:04x}", byte);
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace sondrel::web
