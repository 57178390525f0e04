#include "fatal_stop.hpp"

#include <cstdlib>

#include <fmt/core.h>

#include "standard_streams.hpp"

namespace sondrel {

void fatal_stop(std::string_view what, std::string_view detail) {
  write_stderr(fmt::format("{}: {}\n", what, detail));
  std::exit(kExitFatal);
}

}  // namespace sondrel
