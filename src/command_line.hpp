// The program's command line: arguments, help, version and usage errors.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "version.hpp"

namespace sondrel {

inline constexpr std::string_view kDisplayName = "Sondrel";

struct Options {
  std::string input_name;   // the command file
  std::string output_name;  // base name of the SBD files; the input name when not given
  bool colour = false;      // -c: colour the verdict lines
  bool no_checking = false; // -n: convert without checking
};

// The options of this run, or the exit status to end with when the parser
// has answered by itself: help or version on standard output (0), or a
// usage error on standard error (1).
std::expected<Options, int> parse_command_line(int argc, const char* const* argv);

}  // namespace sondrel
