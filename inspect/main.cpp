// sondrel-inspect: shows what SBD files hold and whether the float would
// take them: each file's frame, field by field, and each of its commands as
// the float's own interpreter judges it.
#include "fatal_stop.hpp"
#include "inspect_options.hpp"
#include "inspection.hpp"
#include "out_of_memory.hpp"
#include "standard_streams.hpp"
#include "stdout_buffer.hpp"
#include "styling.hpp"

int main(int argc, char** argv) {
  sondrel::buffer_stdout();
  return sondrel::finish_run(sondrel::run_reporting_exhaustion([&] {
    auto options = sondrel::parse_inspect_command_line(argc, argv);
    if (!options) return options.error();
    // A verdict in colour drops its words; with styling off, -c keeps them,
    // so a deprecated or rejected command never looks like a plain one.
    const bool colour = options->colour && sondrel::styling_active();
    return sondrel::inspect_files(options->files, colour) ? sondrel::kExitSuccess : sondrel::kExitFailure;
  }));
}
