/*
 * Ends the process with kExitFatal, flushing stdout first so that earlier output precedes the
 * error.
 */
#include "fatal_stop.hpp"

#include <cstdio>
#include <cstdlib>

#include <fmt/core.h>

namespace sondrel {

void fatal_stop(std::string_view what, std::string_view detail) {
  std::fflush(stdout);
  fmt::print(stderr, "{}: {}\n", what, detail);
  std::exit(kExitFatal);
}

}  // namespace sondrel
