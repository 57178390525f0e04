// Splitting a command list into batches that each fit one SBD message, and
// encoding them. The encoder's public entry for command lists.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

#include "sbd_message.hpp"

namespace trevane {

// A command joins the batch being filled while that batch is empty or while
// the batch's running total (each command's length plus one for its
// separator) stays below this limit; otherwise it opens the next batch. A
// batch of several commands thus carries at most 262 payload bytes.
inline constexpr std::size_t kBatchLimit = 264;

// The messages for `commands`, one per batch in order, or the error of the
// earliest batch that cannot be encoded (then no message at all). The
// commands are moved into their batches, never copied. An empty list gives
// no message.
std::expected<std::vector<SbdMessage>, ProcessingError> cmd_strings_to_xmsgs(std::vector<std::string> commands);

}  // namespace trevane
