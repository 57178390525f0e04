// sondrel-inspect's command line: arguments, help, version and usage errors.
#pragma once

#include <expected>
#include <string>
#include <vector>

#include "exit_status.hpp"

namespace sondrel::inspect {

struct InspectOptions {
  std::vector<std::string> files;  // the SBD files, in the order given
  bool colour = false;             // -c: colour the verdicts and the frame judgement
};

// The options of this run, or the exit status to end with when the parser
// has answered by itself: help or version on standard output (0), or a
// usage error on standard error (2).
std::expected<InspectOptions, int> parse_inspect_command_line(int argc, const char* const* argv);

}  // namespace sondrel::inspect
