#include "columns.hpp"

#include <algorithm>

namespace sondrel::lint {

std::size_t column_of(std::string_view line, std::size_t offset) {
  const std::string_view before = line.substr(0, std::min(offset, line.size()));
  // Every character has exactly one byte that is not a continuation byte.
  return 1 + static_cast<std::size_t>(
                 std::ranges::count_if(before, [](unsigned char byte) { return (byte & 0xC0u) != 0x80u; }));
}

}  // namespace sondrel::lint
