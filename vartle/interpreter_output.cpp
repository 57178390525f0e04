#include "interpreter_output.hpp"

#include <cerrno>
#include <cstdio>
#include <new>

#include "process_command.hpp"

#if !defined(__wasi__)
#include <stdio_ext.h>
#endif

namespace vartle {
namespace {

#if defined(__wasi__)

// WebAssembly's C library keeps `stdout` fixed; the page that hosts the
// module drops what the interpreter writes to descriptor 1, so a quiet run
// is a plain one there, and a report cannot be set aside.
std::expected<status_t, int> run_captured(std::string&, std::string_view) { return std::unexpected(ENOSYS); }

std::expected<status_t, int> run_quietly(const unsigned char* line) { return process_command(line); }

#else

// The interpreter prints with puts() and printf(), which write to whatever
// `stdout` names when they are called. For the call, `stdout` names a
// stream of our own; the real stream, with anything buffered in it, is put
// back untouched afterwards.

// Points `stdout` at `stream` for as long as it lives.
class StdoutSwap {
 public:
  explicit StdoutSwap(std::FILE* stream) : real_(stdout) { stdout = stream; }
  StdoutSwap(const StdoutSwap&) = delete;
  StdoutSwap& operator=(const StdoutSwap&) = delete;
  ~StdoutSwap() { stdout = real_; }

 private:
  std::FILE* real_;
};

// A stream whose bytes go through `write`, used only inside the
// interpreter's calls, which are not re-entrant: it takes no lock.
std::FILE* open_stream(cookie_write_function_t* write) {
  cookie_io_functions_t functions{};
  functions.write = write;
  std::FILE* const stream = ::fopencookie(nullptr, "w", functions);
  if (stream != nullptr) __fsetlocking(stream, FSETLOCKING_BYCALLER);
  return stream;
}

std::string* report_target;  // where the current captured call's bytes go
bool report_lost;            // the current call's report did not fit in memory

// Called from inside the C library's printf and puts: no exception may
// leave it, so a report that cannot grow is marked lost and the stream is
// told the write failed.
ssize_t append_to_report(void*, const char* bytes, std::size_t size) {
  try {
    report_target->append(bytes, size);
  } catch (const std::bad_alloc&) {
    report_lost = true;
    return -1;
  }
  return static_cast<ssize_t>(size);
}

// Takes every byte and keeps none. The stream that writes here is never
// flushed on purpose: its buffer fills over many calls and is emptied
// here, which costs a call of this function per buffer rather than a flush
// per command.
ssize_t drop(void*, const char*, std::size_t size) { return static_cast<ssize_t>(size); }

std::expected<status_t, int> run_captured(std::string& report, std::string_view command) {
  // One stream for the whole run, made on first use.
  static std::FILE* const stream = open_stream(append_to_report);
  if (stream == nullptr) return std::unexpected(errno != 0 ? errno : ENOMEM);

  report_target = &report;
  report_lost = false;
  status_t status;
  {
    const StdoutSwap swap(stream);
    status = process_command(command);
  }
  // The report is whole once the stream's buffer has gone into it.
  std::fflush(stream);
  report_target = nullptr;
  std::clearerr(stream);
  if (report_lost) return std::unexpected(ENOMEM);
  return status;
}

std::expected<status_t, int> run_quietly(const unsigned char* line) {
  static std::FILE* const stream = open_stream(drop);
  if (stream == nullptr) return std::unexpected(errno != 0 ? errno : ENOMEM);
  const StdoutSwap swap(stream);
  return process_command(line);
}

#endif

}  // namespace

std::expected<status_t, int> process_command_captured(std::string_view command, std::string& report) {
  report.clear();
  return run_captured(report, command);
}

std::expected<status_t, int> process_command_quietly(const unsigned char* line) { return run_quietly(line); }

}  // namespace vartle
