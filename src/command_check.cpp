#include "command_check.hpp"

#include <string>

#include "process_command.hpp"
#include "verdict.hpp"

namespace sondrel {

status_t check_piece(std::string_view piece) {
  // The piece's bytes and one NUL, as the interpreter takes a line; the
  // buffer is kept from call to call, so a check costs no allocation.
  static std::string line;
  line.assign(piece);
  return vartle::process_command(reinterpret_cast<const unsigned char*>(line.c_str()));
}

status_t check_command(std::string_view command) {
  status_t verdict = STATUS_OK;
  for_each_piece(command, [&](std::string_view piece, std::size_t) {
    const status_t status = check_piece(piece);
    if (!is_accepted(status)) {
      verdict = status;
      return false;
    }
    if (status == STATUS_COMMAND_DEPRECATED) verdict = STATUS_COMMAND_DEPRECATED;
    return true;
  });
  return verdict;
}

}  // namespace sondrel
