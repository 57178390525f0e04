// Encoding one batch of commands, given as views, into a fixed buffer: the
// core that both the message list of the checked road and the unchecked
// conversion's files are built with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>

#include "sbd_message.hpp"

namespace trevane {

// Why the batch cannot be one message, if it cannot: InvalidAscii when any
// byte is 0x80 or above (examined in batch order, before size),
// InputTooLarge when its commands joined by ";" exceed 263 bytes. The batch
// holds at least one command.
std::optional<ProcessingError> batch_fault(std::span<const std::string_view> batch);

// Writes the message whose payload is the batch's commands joined by ";"
// to the start of `out` and returns its size. The batch must have no fault.
std::size_t encode_batch(std::span<const std::string_view> batch, std::span<std::uint8_t, kMessageCapacity> out);

// Writes the batch's message as encode_batch does and returns its size, or
// returns the batch's fault, as batch_fault tells it; the bytes are looked
// at once, in the message's payload, rather than command by command.
std::expected<std::size_t, ProcessingError> encode_sound_batch(std::span<const std::string_view> batch,
                                                               std::span<std::uint8_t, kMessageCapacity> out);

}  // namespace trevane
