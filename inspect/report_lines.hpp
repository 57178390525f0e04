// The report's lines, "KEY: VALUE", and its judgement words.
#pragma once

#include <string>
#include <string_view>

#include <fmt/core.h>

#include "standard_streams.hpp"
#include "styling.hpp"

namespace sondrel::inspect {

inline void print_line(std::string_view key, std::string_view value) {
  write_stdout(fmt::format("{}: {}\n", key, value));
}

// `word` in `style` while colouring, else as it is.
inline std::string judged(std::string_view word, Style style, bool colour) {
  return colour ? styled(word, style) : std::string(word);
}

}  // namespace sondrel::inspect
