// The program's command line: arguments, help, version and usage errors.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "run.hpp"
#include "version.hpp"

namespace sondrel {

inline constexpr std::string_view kDisplayName = "Sondrel";

// The options of this run, or the exit status to end with when the parser
// has answered by itself: help or version on standard output (0), or a
// usage error on standard error (1).
std::expected<Options, int> parse_command_line(int argc, const char* const* argv);

}  // namespace sondrel
