// Encoding one batch of commands as one SBD message. Its callers are the
// batching and the linter's batching plan, which both form each batch with
// BatchSplitter and so guarantee it holds at least one command.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sbd_message.hpp"

namespace trevane {

// The message whose payload is the batch's commands joined by ";".
// InvalidAscii when any byte is 0x80 or above (examined in batch order,
// before size), InputTooLarge when the payload would exceed 263 bytes. The
// message is built in a fixed buffer of 270 bytes, never written past it,
// and returned at its exact size; no partial message is ever returned.
std::expected<SbdMessage, ProcessingError> vec_to_xmsg(std::vector<std::string> batch);

// The same for a batch of views.
std::expected<SbdMessage, ProcessingError> encode_message(std::span<const std::string_view> batch);

}  // namespace trevane
