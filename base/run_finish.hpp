// How a run ends once its standard output is written out: the exit status,
// and the report of output that could not be written.
#pragma once

#include <string_view>

namespace sondrel {

// The exit status of a run that would end with `status`, once standard
// output is written out: output that could not be written (a full disk,
// /dev/full) must not end the run as a success, so it is reported on
// standard error and the status becomes 1. A reader that went away (EPIPE,
// when SIGPIPE is ignored) ends the run with status 1 but quietly, as
// command-line tools do. A fatal stop's status 101 stands as it is: the run
// ended at once, with its report.
int finish_run(int status);

// The same for a program that reports in its own words: output that could
// not be written ends the run with `failure_status`, after "PROGRAM:
// standard output: " and the system's error on standard error (quietly
// when the reader went away).
int finish_run(int status, std::string_view program, int failure_status);

}  // namespace sondrel
