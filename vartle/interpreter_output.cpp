#include "interpreter_output.hpp"

#include <cerrno>
#include <cstdio>
#include <new>

#include "process_command.hpp"

namespace vartle {
namespace {

#if defined(__wasi__)

// WebAssembly's C library keeps `stdout` fixed; the page that hosts the
// module drops what the interpreter writes to descriptor 1, so a quiet run
// is a plain one there, and a report cannot be set aside.
std::expected<status_t, int> run_into(std::string* report, std::string_view command) {
  if (report != nullptr) return std::unexpected(ENOSYS);
  return process_command(command);
}

#else

// The interpreter prints with puts() and printf(), which write to whatever
// `stdout` names when they are called. For the call, `stdout` names a
// stream of our own whose bytes go to a string or nowhere; the real stream,
// with anything buffered in it, is put back untouched afterwards.
std::string* report_target;  // where the current call's bytes go; nullptr drops them
bool report_lost;            // the current call's report did not fit in memory

// Called from inside the C library's printf and puts: no exception may
// leave it, so a report that cannot grow is marked lost and the stream is
// told the write failed.
ssize_t append_to_report(void*, const char* bytes, std::size_t size) {
  if (report_target != nullptr) {
    try {
      report_target->append(bytes, size);
    } catch (const std::bad_alloc&) {
      report_lost = true;
      return -1;
    }
  }
  return static_cast<ssize_t>(size);
}

std::expected<status_t, int> run_into(std::string* report, std::string_view command) {
  // One stream for the whole run, made on first use.
  static std::FILE* const stream = [] {
    cookie_io_functions_t functions{};
    functions.write = append_to_report;
    return ::fopencookie(nullptr, "w", functions);
  }();
  if (stream == nullptr) return std::unexpected(errno != 0 ? errno : ENOMEM);

  report_target = report;
  report_lost = false;
  std::FILE* const real = stdout;
  stdout = stream;
  const status_t status = process_command(command);
  std::fflush(stream);
  stdout = real;
  report_target = nullptr;
  std::clearerr(stream);
  if (report_lost) return std::unexpected(ENOMEM);
  return status;
}

#endif

}  // namespace

std::expected<status_t, int> process_command_captured(std::string_view command, std::string& report) {
  report.clear();
  return run_into(&report, command);
}

std::expected<status_t, int> process_command_quietly(std::string_view command) { return run_into(nullptr, command); }

}  // namespace vartle
