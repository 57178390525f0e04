/*
 * Judges a command by running its pieces through the interpreter in order and folding their
 * statuses into one verdict.
 */
#include "command_check.hpp"

#include "process_command.hpp"
#include "verdict.hpp"

namespace sondrel {

status_t check_piece(std::string_view piece) { return vartle::process_command(piece); }

status_t check_command(std::string_view command) {
  if (holds_carriage_return(command)) return STATUS_ERROR;
  status_t verdict = STATUS_OK;
  for_each_piece(command, [&](std::string_view piece, std::size_t) {
    const status_t status = check_piece(piece);
    if (!is_accepted(status)) {
      verdict = status;
      return false;
    }
    // The walk goes on after a deprecated piece, as a later refused one must override this.
    if (status == STATUS_COMMAND_DEPRECATED) verdict = STATUS_COMMAND_DEPRECATED;
    return true;
  });
  return verdict;
}

}  // namespace sondrel
