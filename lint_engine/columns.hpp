// Byte offsets within a line turned into the columns people count.
#pragma once

#include <cstddef>
#include <string_view>

namespace sondrel::lint {

// The 1-based column of the character at byte `offset` of `line` (valid
// UTF-8): one more than the characters before it. An offset at or past the
// end gives the column just after the last character.
std::size_t column_of(std::string_view line, std::size_t offset);

}  // namespace sondrel::lint
