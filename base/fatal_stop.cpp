#include "fatal_stop.hpp"

#include <cstdlib>

#include <fmt/core.h>

#include "standard_streams.hpp"

namespace sondrel {

std::string fatal_stop_text(std::string_view what, std::string_view detail) {
  return fmt::format("{}: {}", what, detail);
}

void fatal_stop(std::string_view what, std::string_view detail) {
  write_stderr(fatal_stop_text(what, detail) + "\n");
  std::exit(kExitFatal);
}

}  // namespace sondrel
