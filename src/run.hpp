// One run of the program once its command line is read.
#pragma once

#include <string>

namespace sondrel {

struct Options {
  std::string input_name;    // the command file
  std::string output_name;   // base name of the SBD files; the input name when not given
  bool colour = false;       // -c: colour the verdict lines
  bool no_checking = false;  // -n: convert without checking
};

// Takes the road the options ask for: the check and then the SBD files, or
// with -n the conversion alone. An error value is printed here, on standard
// error after "Application error: ". Returns the exit status (0 or 1); a
// fatal stop ends the process with 101 instead. The program and the
// browser page's engine both run through this.
int run(const Options& options);

}  // namespace sondrel
