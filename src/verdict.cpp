#include "verdict.hpp"

#include "styling.hpp"

namespace sondrel {

bool is_accepted(status_t status) { return status == STATUS_OK || status == STATUS_COMMAND_DEPRECATED; }

std::string verdict_text(std::string_view command, status_t status, bool colour) {
  if (!is_accepted(status)) return "Invalid Command: " + (colour ? styled(command, Style::red) : std::string(command));
  const bool deprecated = status == STATUS_COMMAND_DEPRECATED;
  if (colour) return styled(command, deprecated ? Style::yellow : Style::green);
  return (deprecated ? "Verified [DEPRECATED] " : "Verified ") + std::string(command);
}

}  // namespace sondrel
