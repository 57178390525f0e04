// The message echo line: every SBD message of a run, shown as text.
#pragma once

#include <string>
#include <vector>

#include "sbd_message.hpp"

namespace sondrel {

// "[" then each message as b"..." with ", " between two, then "]" (no line
// end); "[]" for none. Inside the quotes every byte is escaped as
// append_escaped does (byte_escape.hpp). Every message therefore begins
// b"X followed by its escaped length bytes, such as \0\x0f for a 15-byte
// payload.
std::string render_message_list(const std::vector<trevane::SbdMessage>& messages);

}  // namespace sondrel
