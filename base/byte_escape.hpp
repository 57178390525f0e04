// Showing arbitrary bytes as one line of printable text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sondrel {

// Appends `byte` in its escaped form: LF, CR, TAB, backslash and double
// quote as \n \r \t \\ \", NUL as \0, other printable ASCII as itself and
// every other byte as \x with two lower-case hex digits.
void append_escaped(std::string& out, std::uint8_t byte);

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

}  // namespace sondrel
