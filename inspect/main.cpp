// sondrel-inspect: shows what SBD files hold and whether the float would
// take them: each file's frame, field by field, and each of its commands as
// the float's own interpreter judges it.
#include <cerrno>

#include "fatal_stop.hpp"
#include "inspect_options.hpp"
#include "inspection.hpp"
#include "io_error.hpp"
#include "out_of_memory.hpp"
#include "standard_streams.hpp"
#include "stdout_buffer.hpp"
#include "styling.hpp"

namespace {

// The run's status once its report is written out. A report that could not
// be written (a full disk, /dev/full, a closed descriptor) reached no one,
// so the job was not done: status 2, and why, in this program's words. A
// reader that went away (EPIPE, with SIGPIPE ignored) needs no message.
int finish_inspection(int status) {
  const int error_number = sondrel::flush_stdout();
  if (error_number == 0) return status;
  if (error_number != EPIPE) {
    sondrel::write_stderr("sondrel-inspect: cannot write standard output: " + sondrel::os_error_text(error_number) +
                          "\n");
  }
  return sondrel::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // A report written to a file past a file-size limit then fails to be
  // written, which the run reports, instead of killing it.
  sondrel::fail_writes_past_file_size_limit();
  sondrel::buffer_stdout();
  return finish_inspection(sondrel::run_reporting_exhaustion(
      [&] {
        auto options = sondrel::inspect::parse_inspect_command_line(argc, argv);
        if (!options) return options.error();
        // A verdict in colour drops its words; with styling off, -c keeps them,
        // so a deprecated or rejected command never looks like a plain one.
        const bool colour = options->colour && sondrel::styling_active();
        return sondrel::inspect::inspect_files(options->files, colour) ? sondrel::kExitSuccess : sondrel::kExitFailure;
      },
      "sondrel-inspect: out of memory\n", sondrel::kExitUsage));
}
