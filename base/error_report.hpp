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

// Reports `error`, which ends the run, and returns the exit status: for an
// error marked as a fatal stop, its report ("Open failed: " and the error's
// text) and a line feed, and 101; otherwise as above, and 1. Lines already
// printed and files already written stay as they are.
int report_error(const IoError& error);

}  // namespace sondrel
