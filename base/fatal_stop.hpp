// The immediate end of a run for failures that are not error values.
#pragma once

#include <string>
#include <string_view>

#include "exit_status.hpp"

namespace sondrel {

// The report of a fatal stop: "what: detail", without a line end.
std::string fatal_stop_text(std::string_view what, std::string_view detail);

// Flushes standard output, writes that report and a line feed to standard
// error and ends the process with status 101. Lines already printed and
// files already written stay as they are. Only a front end calls it.
[[noreturn]] void fatal_stop(std::string_view what, std::string_view detail);

}  // namespace sondrel
