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

}  // namespace sondrel
