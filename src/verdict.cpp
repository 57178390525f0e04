#include "verdict.hpp"

#include "byte_escape.hpp"
#include "styling.hpp"

namespace sondrel {

bool is_accepted(status_t status) { return status == STATUS_OK || status == STATUS_COMMAND_DEPRECATED; }

void append_verdict(std::string& out, std::string_view raw_command, status_t status, bool colour) {
  // A command may hold control characters (an escape sequence could hide
  // its tail on a terminal): they are shown escaped, never written raw.
  const std::string command = control_escaped(raw_command);
  if (!is_accepted(status)) {
    out += "Invalid Command: ";
    out += colour ? styled(command, Style::red) : command;
    return;
  }
  const bool deprecated = status == STATUS_COMMAND_DEPRECATED;
  if (colour) {
    out += styled(command, deprecated ? Style::yellow : Style::green);
  } else {
    out += deprecated ? "Verified [DEPRECATED] " : "Verified ";
    out += command;
  }
}

std::string verdict_text(std::string_view command, status_t status, bool colour) {
  std::string text;
  append_verdict(text, command, status, colour);
  return text;
}

}  // namespace sondrel
