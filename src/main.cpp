// sondrel: checks a float command file with the float's own console command
// interpreter and packs its commands into SBD message files.
#include <cerrno>
#include <cstdio>
#include <string>

#include <fmt/core.h>

#include "command_line.hpp"
#include "fatal_stop.hpp"
#include "io_error.hpp"
#include "lib.hpp"
#include "sbd_generation.hpp"
#include "stdout_buffer.hpp"
#include "standard_streams.hpp"

namespace sondrel {
namespace {

int report(const std::string& error_text) {
  write_stderr(fmt::format("Application error: {}\n", error_text));
  return kExitFailure;
}

int run(const Options& options) {
  if (options.no_checking) {
    auto converted = generate_unchecked(options.input_name, options.output_name);
    return converted ? kExitSuccess : report(converted.error());
  }
  auto commands = verify_cmd_file(options.input_name, options.colour);
  if (!commands) return report(commands.error().text());
  auto generated = generate_checked(std::move(*commands), options.output_name);
  return generated ? kExitSuccess : report(generated.error());
}

// Writes out what standard output still holds. Output that could not be
// written (a full disk, /dev/full) must not end the run as a success: it is
// reported and the run ends with status 1. A reader that went away (EPIPE,
// when SIGPIPE is ignored) ends the run with status 1 but quietly, as
// command-line tools do.
int finish(int status) {
  const int error_number = flush_stdout();
  if (error_number == 0) return status;
  if (error_number != EPIPE) write_stderr(fmt::format("Application error: {}\n", os_error_text(error_number)));
  return kExitFailure;
}

}  // namespace
}  // namespace sondrel

int main(int argc, char** argv) {
  sondrel::buffer_stdout();
  auto options = sondrel::parse_command_line(argc, argv);
  if (!options) return sondrel::finish(options.error());
  return sondrel::finish(sondrel::run(*options));
}
