// Reading an SBD message back: judging its frame field by field and taking
// the commands out of its payload. The inverse of the encoder, against the
// same layout and constants (sbd_message.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "sbd_message.hpp"

namespace trevane {

inline constexpr std::size_t kMinMessageSize = kHeaderSize + kTrailerSize;  // an empty payload

// The fields of a frame, in the order they are judged.
enum class FrameField {
  start_mark,     // offset 0: kStartMark
  minimum_size,   // the whole message: at least kMinMessageSize bytes
  length_field,   // offsets 1 and 2: the real payload length, size - 7
  checksum_mark,  // offset size - 4: kChecksumMark
  checksum_high,  // offset size - 3: the digit of the recomputed checksum's high half
  checksum_low,   // offset size - 2: the digit of its low half
  end_mark,       // offset size - 1: kEndMark
  maximum_size,   // the whole message: at most kMessageCapacity bytes
  payload_byte,   // every payload byte: 7-bit ASCII, at most 0x7F
};

// The first wrong field of a frame. For marks and digits `expected` and
// `found` are byte values, for the length field payload lengths, for the
// two sizes byte counts (`expected` the bound), for a payload byte the
// highest allowed value and the byte. `found` is empty where the message
// ends before the field (only the start mark of an empty message).
struct FrameFault {
  FrameField field;
  std::size_t offset;  // where the field begins; 0 for the sizes
  std::size_t expected;
  std::optional<std::size_t> found;

  friend bool operator==(const FrameFault&, const FrameFault&) = default;
};

// The first field of `message` that breaks the layout, or none when the
// frame is sound. The checksum is recomputed over the message's own header
// and payload bytes.
std::optional<FrameFault> check_frame(std::span<const std::uint8_t> message);

// The payload of `message` when it can be located: the message holds a
// header and a trailer and its length field agrees with its size. The
// other fields are not judged.
std::optional<std::span<const std::uint8_t>> locate_payload(std::span<const std::uint8_t> message);

// The commands of a payload, split at every kSeparator: the inverse of
// joining a batch, so an empty payload is one empty command. A separator
// inside a command cannot be told apart and splits it.
std::vector<std::string_view> split_payload(std::span<const std::uint8_t> payload);

}  // namespace trevane
