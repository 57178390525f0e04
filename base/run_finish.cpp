#include "run_finish.hpp"

#include <cerrno>

#include <fmt/core.h>

#include "error_report.hpp"
#include "exit_status.hpp"
#include "io_error.hpp"
#include "standard_streams.hpp"

namespace sondrel {

int finish_run(int status) {
  const int error_number = flush_stdout();
  if (error_number == 0 || status == kExitFatal) return status;
  if (error_number != EPIPE) return report_application_error(os_error_text(error_number));
  return kExitFailure;
}

int finish_run(int status, std::string_view program, int failure_status) {
  const int error_number = flush_stdout();
  if (error_number == 0) return status;
  if (error_number != EPIPE)
    write_stderr(fmt::format("{}: standard output: {}\n", program, os_error_text(error_number)));
  return failure_status;
}

}  // namespace sondrel
