#include "standard_streams.hpp"

#include <cerrno>
#include <cstdio>

#if !defined(__wasi__)
#include <csignal>
#endif

namespace sondrel {
namespace {

// The stream may drop what it could not write, so that a later flush
// succeeds; the first failure is kept here.
int first_stdout_error = 0;

}  // namespace

void write_stdout(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void write_stderr(std::string_view text) {
  flush_stdout();
  std::fwrite(text.data(), 1, text.size(), stderr);
}

int flush_stdout() {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (first_stdout_error == 0 && (!flushed || std::ferror(stdout))) {
    first_stdout_error = !flushed && errno != 0 ? errno : EIO;
  }
  return first_stdout_error;
}

#if defined(__wasi__)
// WebAssembly has no signals: a write to a reader that went away fails as
// an ordinary write error.
void outlive_standard_output_reader() {}
void fail_writes_past_file_size_limit() {}
#else
void outlive_standard_output_reader() { std::signal(SIGPIPE, SIG_IGN); }
void fail_writes_past_file_size_limit() { std::signal(SIGXFSZ, SIG_IGN); }
#endif

}  // namespace sondrel
