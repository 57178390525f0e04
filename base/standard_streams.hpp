// Writing to standard output and standard error without throwing, and
// finding out whether standard output was written in full. How a run ends
// once its output is written out is in run_finish.hpp.
#pragma once

#include <string_view>

namespace sondrel {

// Appends `text` to standard output (buffered). A failure shows up in
// flush_stdout().
void write_stdout(std::string_view text);

// Flushes standard output, then writes `text` to standard error, so the two
// keep their order on a terminal. A failure to write standard error is
// ignored: there is nowhere left to report it.
void write_stderr(std::string_view text);

// Flushes standard output. Returns 0 when everything written to it so far
// reached the system, otherwise the error number of the first failure seen
// (EIO when the stream lost it).
int flush_stdout();

// From now on a reader of standard output that goes away no longer ends
// the process (SIGPIPE is ignored): writes to standard output fail with
// EPIPE instead, and finish_run() (run_finish.hpp) ends the run with
// status 1, quietly.
void outlive_standard_output_reader();

// From now on a write past the file-size limit (ulimit -f) fails with
// EFBIG (SIGXFSZ is ignored), so the run ends as on a full disk, with a
// message, instead of being killed without a word.
void fail_writes_past_file_size_limit();

}  // namespace sondrel
