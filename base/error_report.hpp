// How a front end reports the error that ends its run.
#pragma once

#include <string_view>

#include "io_error.hpp"

namespace sondrel {

inline constexpr std::string_view kApplicationErrorPrefix = "Application error: ";

// The report of a run that ran out of memory, whole, so that it is written
// without allocating.
inline constexpr std::string_view kOutOfMemoryReport = "Application error: out of memory\n";
static_assert(kOutOfMemoryReport.starts_with(kApplicationErrorPrefix));

// Writes "Application error: ", `text` and a line feed to standard error
// and returns the exit status 1.
int report_application_error(std::string_view text);

// Ends the run for `error`: with the fatal stop it is marked as (see
// fatal_stop), or else by reporting its text as above and returning 1.
int report_error(const IoError& error);

}  // namespace sondrel
