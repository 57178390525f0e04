// Running the interpreter on one command with its report set aside, so that
// the inspector can decide where and how to show it.
#pragma once

#include <expected>
#include <string>

#include "dependencies/jex.h"
#include "io_error.hpp"

namespace sondrel {

struct CommandCheck {
  status_t status;     // what process_command returned
  std::string report;  // everything the interpreter printed for the command
};

// Hands `command` (read by the interpreter up to its first NUL) to the
// interpreter while standard output's descriptor points at a scratch file,
// then restores it. Fails with the operating-system error when the report
// cannot be set aside; the command is then not checked.
std::expected<CommandCheck, IoError> check_command(const std::string& command);

}  // namespace sondrel
