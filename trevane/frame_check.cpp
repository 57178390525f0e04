/*
 * Judges a message against the layout and takes its commands out. In check_frame the early size
 * and length checks make the later offsets valid, so their order matters. locate_payload repeats
 * only those two checks and still finds the payload when a mark or the checksum is wrong.
 * split_payload cuts a payload into views of the same bytes, which must outlive them.
 */
#include "frame_check.hpp"

#include <algorithm>
#include <tuple>

namespace trevane {
namespace {

// Needs at least three bytes; 0x01 0x07 reads as 256 + 7 = 263.
std::size_t length_field(std::span<const std::uint8_t> message) {
  return static_cast<std::size_t>(message[1]) * 256u + message[2];
}

std::optional<FrameFault> byte_fault(FrameField field, std::span<const std::uint8_t> message, std::size_t offset,
                                     std::uint8_t expected) {
  if (message[offset] == expected) return std::nullopt;
  return FrameFault{field, offset, expected, message[offset]};
}

}  // namespace

std::optional<FrameFault> check_frame(std::span<const std::uint8_t> message) {
  if (message.empty()) return FrameFault{FrameField::start_mark, 0, kStartMark, std::nullopt};
  if (auto fault = byte_fault(FrameField::start_mark, message, 0, kStartMark)) return fault;
  const std::size_t size = message.size();
  // Past this point the subtraction below cannot wrap and the header and trailer bytes all exist.
  if (size < kMinMessageSize) return FrameFault{FrameField::minimum_size, 0, kMinMessageSize, size};

  const std::size_t payload_size = size - kMinMessageSize;
  if (length_field(message) != payload_size) {
    return FrameFault{FrameField::length_field, 1, payload_size, length_field(message)};
  }
  // For 11 bytes the payload is 4 long, the trailer starts at 7 and the end mark is at 10.
  const std::size_t trailer = kHeaderSize + payload_size;
  const std::uint8_t sum = byte_sum(message.first(trailer));
  for (const auto& [field, offset, expected] : {
           std::tuple{FrameField::checksum_mark, trailer, kChecksumMark},
           std::tuple{FrameField::checksum_high, trailer + 1, checksum_digit(sum >> 4)},
           std::tuple{FrameField::checksum_low, trailer + 2, checksum_digit(sum & 0x0Fu)},
           std::tuple{FrameField::end_mark, trailer + 3, kEndMark},
       }) {
    if (auto fault = byte_fault(field, message, offset, expected)) return fault;
  }
  // The 16-bit length field can agree with a size above the capacity, so this needs its own check;
  // a wrong trailer is reported before it.
  if (size > kMessageCapacity) return FrameFault{FrameField::maximum_size, 0, kMessageCapacity, size};

  const auto payload = message.subspan(kHeaderSize, payload_size);
  const auto wide = std::ranges::find_if(payload, [](std::uint8_t byte) { return !is_payload_byte(byte); });
  if (wide != payload.end()) {
    return FrameFault{FrameField::payload_byte, kHeaderSize + static_cast<std::size_t>(wide - payload.begin()),
                      kMaxPayloadByte, *wide};
  }
  return std::nullopt;
}

std::optional<std::span<const std::uint8_t>> locate_payload(std::span<const std::uint8_t> message) {
  if (message.size() < kMinMessageSize) return std::nullopt;
  const std::size_t payload_size = message.size() - kMinMessageSize;
  if (length_field(message) != payload_size) return std::nullopt;
  return message.subspan(kHeaderSize, payload_size);
}

std::vector<std::string_view> split_payload(std::span<const std::uint8_t> payload) {
  const std::string_view text(reinterpret_cast<const char*>(payload.data()), payload.size());
  std::vector<std::string_view> commands;
  std::size_t start = 0;
  for (;;) {
    // "a;;b" gives "a", "" and "b", and a final separator gives a last empty command, because the
    // text after it is still pushed.
    const std::size_t end = text.find(static_cast<char>(kSeparator), start);
    commands.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return commands;
    start = end + 1;
  }
}

}  // namespace trevane
