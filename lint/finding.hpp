// A diagnostic before its position is turned into columns: the engine's
// checks work in byte offsets within the line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "diagnostic.hpp"

namespace sondrel::lint {

struct Finding {
  Code code;
  std::size_t begin;  // byte offset in the line of the first byte concerned
  std::size_t end;    // byte offset just past the last one; at least begin + 1 when the line has room
  std::string message;
};

using Findings = std::vector<Finding>;

}  // namespace sondrel::lint
