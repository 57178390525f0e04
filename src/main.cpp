// sondrel: checks a float command file with the float's own console command
// interpreter and packs its commands into SBD message files.
#include <csignal>

#include "command_line.hpp"
#include "out_of_memory.hpp"
#include "run.hpp"
#include "stdout_buffer.hpp"
#include "standard_streams.hpp"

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
