// Running the interpreter on one command with its report set aside, so that
// the inspector can decide where and how to show it.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "dependencies/jex.h"
#include "io_error.hpp"

namespace sondrel::inspect {

struct CommandCheck {
  status_t status;     // what the interpreter returned
  std::string report;  // everything the interpreter printed for the command
};

// Hands `command` (read by the interpreter up to its first NUL) to the
// interpreter with its report collected in memory instead of printed.
// Fails with the operating-system error when the report cannot be set
// aside; the command is then not checked.
std::expected<CommandCheck, IoError> check_inspected_command(std::string_view command);

}  // namespace sondrel::inspect
