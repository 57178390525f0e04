// How the inspector names a frame's first wrong field.
#pragma once

#include <string>

#include "frame_check.hpp"

namespace sondrel::inspect {

// The field, where it is, what was expected and what was found, such as
// "end mark at offset 21: expected '>' (0x3E), found 'x' (0x78)". Bytes are
// shown as the character in single quotes and its hex value when printable,
// else as the hex value alone. No line end.
std::string fault_text(const trevane::FrameFault& fault);

}  // namespace sondrel::inspect
