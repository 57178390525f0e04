// sondrel-mail: mails a checked command file to the float's satellite
// gateway, one mail per SBD message, in number order, never twice.
#include "mail_options.hpp"
#include "mail_run.hpp"
#include "out_of_memory.hpp"
#include "run_finish.hpp"
#include "standard_streams.hpp"
#include "stdout_buffer.hpp"

int main(int argc, char** argv) {
  sondrel::buffer_stdout();
  return sondrel::finish_run(sondrel::run_reporting_exhaustion([&] {
    auto options = sondrel::mail::parse_mail_command_line(argc, argv);
    return options ? sondrel::mail::run_mail(*options) : options.error();
  }));
}
