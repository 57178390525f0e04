// Showing arbitrary bytes as one line of printable text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sondrel {

// The escape that names `byte`, shared by the tools' escaped text and the
// JSON strings of sondrel-lint: \n \r \t \\ \" for LF, CR, TAB, backslash
// and double quote; empty for every other byte, which each form escapes in
// its own way.
constexpr std::string_view named_escape(std::uint8_t byte) {
  switch (byte) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '\\':
      return "\\\\";
    case '"':
      return "\\\"";
    default:
      return {};
  }
}

// Appends `byte` in its escaped form: its named escape, NUL as \0, other
// printable ASCII as itself and every other byte as \x with two lower-case
// hex digits.
void append_escaped(std::string& out, std::uint8_t byte);

// Appends every byte of `bytes` escaped as above; runs of bytes shown as
// themselves are appended whole.
void append_escaped(std::string& out, std::string_view bytes);

// `bytes` with every byte escaped as above.
std::string escaped(std::string_view bytes);

// `bytes` as text that a terminal shows but never obeys: the control
// characters (bytes 0x00-0x1F and 0x7F, and U+0080-U+009F, which UTF-8
// writes as 0xC2 and a byte 0x80-0x9F) and every byte that belongs to no
// well-formed UTF-8 character are escaped as above; everything else, the
// backslash and the double quote included, is kept as it is. For command
// texts and file names in the lines the tools print.
std::string control_escaped(std::string_view bytes);

// The same, appended to `out`; text of printable ASCII alone is appended
// as it is, without a second look.
void append_control_escaped(std::string& out, std::string_view bytes);

// True when every byte of `bytes` is printable ASCII (0x20-0x7E) other than
// `refused`; the default refuses no printable byte. Looks at eight bytes a
// step, as nearly every command is printable ASCII and short.
bool is_printable_ascii(std::string_view bytes, char refused = '\x7f');

}  // namespace sondrel
