// Running out of memory as an error of the run, not a crash.
#pragma once

#include <new>
#include <string_view>

#include "fatal_stop.hpp"
#include "standard_streams.hpp"

namespace sondrel {

inline constexpr std::string_view kOutOfMemoryReport = "Application error: out of memory\n";

// Runs `body` (a whole run, returning its exit status) and returns its
// status. When an allocation fails anywhere in the run (an endless input
// such as /dev/zero, a limit set with ulimit -v), everything the run held
// is released on the way out and the run ends with `report` ("Application
// error: out of memory" unless the program words it itself) and `status`
// (1 unless the program says otherwise). This is the one place where
// std::bad_alloc is caught: at the top of each program, around everything
// but start-up.
template <typename Body>
int run_reporting_exhaustion(Body&& body, std::string_view report = kOutOfMemoryReport, int status = kExitFailure) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    write_stderr(report);  // a fixed text: nothing more to allocate
    return status;
  }
}

}  // namespace sondrel
