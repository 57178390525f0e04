// The linter's engine: every problem of a command file, found with the
// checked road's own reading, the float's interpreter and the encoder's
// batching. It prints nothing, throws nothing and touches no file: front
// ends hand it a file's bytes and render the report it returns.
#pragma once

#include <string_view>

#include "diagnostic.hpp"

namespace sondrel::lint {

struct LintOptions {
  bool plan = false;    // report which lines form each SBD message
  bool werror = false;  // report warnings as errors
};

// Lints one command file's raw bytes (as read from disk) under the display
// name `file`. The report has an error exactly when `sondrel FILE` would
// end with status 1 for a file of these bytes. Not re-entrant: it runs the
// interpreter.
FileReport lint_text(std::string_view file, std::string_view bytes, const LintOptions& options);

}  // namespace sondrel::lint
