#include "verdict.hpp"

#include "byte_escape.hpp"
#include "styling.hpp"

namespace sondrel {

bool is_accepted(status_t status) { return status == STATUS_OK || status == STATUS_COMMAND_DEPRECATED; }

void append_verdict(std::string& out, std::string_view command, status_t status, bool colour) {
  // A command may hold control characters (an escape sequence could hide
  // its tail on a terminal): they are shown escaped, never written raw.
  const bool accepted = is_accepted(status);
  const bool deprecated = status == STATUS_COMMAND_DEPRECATED;
  if (!accepted) out += "Invalid Command: ";
  if (colour) {
    out += styled(control_escaped(command), !accepted ? Style::red : deprecated ? Style::yellow : Style::green);
    return;
  }
  if (accepted) out += deprecated ? "Verified [DEPRECATED] " : "Verified ";
  append_control_escaped(out, command);
}

std::string verdict_text(std::string_view command, status_t status, bool colour) {
  std::string text;
  append_verdict(text, command, status, colour);
  return text;
}

}  // namespace sondrel
