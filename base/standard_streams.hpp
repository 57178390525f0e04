// Writing to standard output and standard error without throwing, and
// finding out whether standard output was written in full. How a run ends
// once its output is written out is in run_finish.hpp.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace sondrel {

// Appends `text` to standard output (buffered). A failure shows up in
// flush_stdout().
void write_stdout(std::string_view text);

// Appends `head`, `text` and a line feed to standard output, as three
// write_stdout calls would; while the buffer has room for them, they are
// copied into it without a call into the C library. Inline, so that a head
// known where it is called is copied without a call either.
inline void write_stdout_line(std::string_view head, std::string_view text) {
#if defined(__GLIBC__)
  // The stream's free room is the stretch between its write pointer and the
  // end of its put area, which glibc's own putc_unlocked fills the same
  // way. A stream that is not putting yet, is line buffered or is full has
  // no room there, and the bytes go through fwrite, which sets it up.
  std::FILE* const out = stdout;
  const std::size_t size = head.size() + text.size() + 1;
  if (out->_IO_write_ptr != nullptr && static_cast<std::size_t>(out->_IO_write_end - out->_IO_write_ptr) >= size) {
    char* at = std::copy(head.begin(), head.end(), out->_IO_write_ptr);
    at = std::copy(text.begin(), text.end(), at);
    *at++ = '\n';
    out->_IO_write_ptr = at;
    return;
  }
#endif
  write_stdout(head);
  write_stdout(text);
  write_stdout("\n");
}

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
