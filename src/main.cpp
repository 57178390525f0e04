// sondrel: checks a float command file with the float's own console command
// interpreter and packs its commands into SBD message files.
#include "command_line.hpp"
#include "out_of_memory.hpp"
#include "run.hpp"
#include "run_finish.hpp"
#include "stdout_buffer.hpp"
#include "standard_streams.hpp"

int main(int argc, char** argv) {
  // A write of an SBD file past a file-size limit then fails, and the run
  // ends naming the file.
  sondrel::fail_writes_past_file_size_limit();
  sondrel::buffer_stdout();
  return sondrel::finish_run(sondrel::run_reporting_exhaustion([&] {
    auto options = sondrel::parse_command_line(argc, argv);
    return options ? sondrel::run(*options) : options.error();
  }));
}
