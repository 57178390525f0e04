// Bold and coloured output, and the once-per-run decision whether to use it.
#pragma once

#include <string>
#include <string_view>

namespace sondrel {

enum class Style { bold, red, green, yellow };

// The colour rule, as a pure function of its inputs (a null pointer is an
// unset variable):
//  1. CLICOLOR_FORCE set to anything but "0": active;
//  2. otherwise NO_COLOR set, even empty: inactive;
//  3. otherwise active when standard output is a terminal and CLICOLOR is
//     unset or not "0".
bool decide_styling(const char* clicolor_force, const char* no_color, const char* clicolor, bool stdout_is_terminal);

// The decision for this run, taken from the environment and standard output
// on first use and kept for the rest of the run.
bool styling_active();

// The text wrapped in its SGR sequence and a reset when `active`, else the
// plain text.
std::string styled(std::string_view text, Style style, bool active);

// The same, appended to `out`.
void append_styled(std::string& out, std::string_view text, Style style, bool active);

// The same, by this run's decision.
inline std::string styled(std::string_view text, Style style) { return styled(text, style, styling_active()); }

}  // namespace sondrel
