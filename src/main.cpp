// sondrel: checks a float command file with the float's own console command
// interpreter and packs its commands into SBD message files.
#include "command_line.hpp"
#include "out_of_memory.hpp"
#include "run.hpp"
#include "stdout_buffer.hpp"
#include "standard_streams.hpp"

int main(int argc, char** argv) {
  sondrel::buffer_stdout();
  return sondrel::finish_run(sondrel::run_reporting_exhaustion([&] {
    auto options = sondrel::parse_command_line(argc, argv);
    return options ? sondrel::run(*options) : options.error();
  }));
}
