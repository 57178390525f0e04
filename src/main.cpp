// sondrel: checks a float command file with the float's own console command
// interpreter and packs its commands into SBD message files.
#include <csignal>
#include <cstdio>
#include <string>

#include <fmt/core.h>

#include "command_line.hpp"
#include "fatal_stop.hpp"
#include "io_error.hpp"
#include "lib.hpp"
#include "out_of_memory.hpp"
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
  auto generated = generate_checked(std::move(*commands), options.input_name, options.output_name);
  return generated ? kExitSuccess : report(generated.error());
}

}  // namespace
}  // namespace sondrel

int main(int argc, char** argv) {
  // A file-size limit (ulimit -f) then fails the write that passes it, with
  // EFBIG, so the run ends as on a full disk, naming the file, instead of
  // being killed without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  sondrel::buffer_stdout();
  return sondrel::finish_run(sondrel::run_reporting_exhaustion([&] {
    auto options = sondrel::parse_command_line(argc, argv);
    return options ? sondrel::run(*options) : options.error();
  }));
}
