#include "byte_escape.hpp"

#include <algorithm>

#include "unicode.hpp"

namespace sondrel {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void append_hex_escaped(std::string& out, std::uint8_t byte) {
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0Fu];
}

}  // namespace

void append_escaped(std::string& out, std::uint8_t byte) {
  if (const std::string_view named = named_escape(byte); !named.empty()) {
    out += named;
    return;
  }
  if (byte == 0x00) {
    out += "\\0";
    return;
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
  const auto printable = [](char c) { return c >= 0x20 && c <= 0x7E; };
  if (std::all_of(bytes.begin(), bytes.end(), printable)) {
    out.append(bytes);
    return;
  }
  while (!bytes.empty()) {
    const auto byte = static_cast<std::uint8_t>(bytes.front());
    const std::size_t length = utf8_character_length(bytes);
    if (length == 0 || byte < 0x20 || byte == 0x7F) {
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
