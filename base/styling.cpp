/*
 * Decides whether output is styled and wraps text in terminal escape sequences accordingly.
 * styling_active() passes the environment and the terminal check to decide_styling() and keeps the
 * answer, while styled() and append_styled() take the decision as an argument.
 */
#include "styling.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace sondrel {
namespace {

bool set_and_not_zero(const char* value) { return value != nullptr && std::strcmp(value, "0") != 0; }

std::string_view sgr_code(Style style) {
  switch (style) {
    case Style::bold:
      return "1";
    case Style::red:
      return "31";
    case Style::green:
      return "32";
    case Style::yellow:
      return "33";
  }
  return "0";
}

}  // namespace

bool decide_styling(const char* clicolor_force, const char* no_color, const char* clicolor, bool stdout_is_terminal) {
  if (set_and_not_zero(clicolor_force)) return true;
  if (no_color != nullptr) return false;
  return stdout_is_terminal && (clicolor == nullptr || std::strcmp(clicolor, "0") != 0);
}

bool styling_active() {
  // Initialised on the first call only, so later changes to the environment have no effect.
  static const bool active = decide_styling(std::getenv("CLICOLOR_FORCE"), std::getenv("NO_COLOR"),
                                            std::getenv("CLICOLOR"), isatty(fileno(stdout)) == 1);
  return active;
}

std::string styled(std::string_view text, Style style, bool active) {
  std::string out;
  // Nine bytes cover the longest wrapping: 2 for the opening, 2 for a colour code, 1 for "m" and 4
  // for the reset; bold needs 8.
  out.reserve(text.size() + (active ? 9 : 0));
  append_styled(out, text, style, active);
  return out;
}

void append_styled(std::string& out, std::string_view text, Style style, bool active) {
  if (!active) {
    out.append(text);
    return;
  }
  out.append("\x1b[").append(sgr_code(style)).append("m").append(text).append("\x1b[0m");
}

}  // namespace sondrel
