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
// with -n the conversion alone. The error that ends the run is reported
// here, on standard error (report_error). Returns the exit status: 0, 1,
// or 101 after a fatal stop. The program and the browser page's engine
// both run through this; neither ends its process on the way.
int run(const Options& options);

}  // namespace sondrel
