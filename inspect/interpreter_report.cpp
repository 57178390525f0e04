/*
 * Pairs the interpreter's status for one command with its captured printout.
 */
#include "interpreter_report.hpp"

#include "interpreter_output.hpp"

namespace sondrel::inspect {

std::expected<CommandCheck, IoError> check_inspected_command(std::string_view command) {
  // STATUS_OK only fills the field; a failed capture returns before it is seen.
  CommandCheck check{STATUS_OK, {}};
  const auto status = vartle::process_command_captured(command, check.report);
  if (!status) return std::unexpected(IoError::os(status.error()));
  check.status = *status;
  return check;
}

}  // namespace sondrel::inspect
