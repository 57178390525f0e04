// The verdict words for one command that the interpreter has judged.
#pragma once

#include <string>
#include <string_view>

#include "dependencies/jex.h"

namespace sondrel {

// True for the statuses of an accepted command: STATUS_OK and
// STATUS_COMMAND_DEPRECATED.
bool is_accepted(status_t status);

// The verdict for `command`: "Verified " or "Verified [DEPRECATED] " and the
// command when accepted, "Invalid Command: " and the command when rejected.
// With `colour` an accepted command stands alone, in green or yellow, and a
// rejected one follows its words in red (plain while styling is inactive).
// Control characters in the command are shown escaped (control_escaped in
// byte_escape.hpp). No line end.
std::string verdict_text(std::string_view command, status_t status, bool colour);

// The same verdict, appended to `out`.
void append_verdict(std::string& out, std::string_view command, status_t status, bool colour);

}  // namespace sondrel
