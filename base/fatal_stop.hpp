// The fatal stop: how a run ends at once for the failures that are not
// error values, with its report on standard error and status 101
// (report_error in error_report.hpp writes it).
#pragma once

#include <string>
#include <string_view>

#include "exit_status.hpp"

namespace sondrel {

// The report of a fatal stop: "what: detail", without a line end.
std::string fatal_stop_text(std::string_view what, std::string_view detail);

}  // namespace sondrel
