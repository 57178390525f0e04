#include "vec_to_xmsg.hpp"

#include <algorithm>

namespace trevane {
namespace {

bool is_ascii(const std::string& command) {
  return std::all_of(command.begin(), command.end(),
                     [](char c) { return is_payload_byte(static_cast<std::uint8_t>(c)); });
}

}  // namespace

std::expected<SbdMessage, ProcessingError> vec_to_xmsg(std::vector<std::string> batch) {
  // Every command is examined before the size is judged, so a batch with
  // both faults reports InvalidAscii.
  std::size_t payload_size = 0;
  for (const std::string& command : batch) {
    if (!is_ascii(command)) return std::unexpected(ProcessingError::InvalidAscii);
    payload_size += command.size() + 1;
  }
  payload_size -= 1;  // no separator after the last command
  if (payload_size > kMaxPayloadSize) return std::unexpected(ProcessingError::InputTooLarge);

  SbdMessage message;
  message.reserve(kMessageCapacity);
  message.push_back(kStartMark);
  message.push_back(static_cast<std::uint8_t>(payload_size >> 8));
  message.push_back(static_cast<std::uint8_t>(payload_size & 0xFFu));
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (i != 0) message.push_back(kSeparator);
    message.insert(message.end(), batch[i].begin(), batch[i].end());
  }
  const std::uint8_t sum = byte_sum(message);
  message.push_back(kChecksumMark);
  message.push_back(checksum_digit(sum >> 4));
  message.push_back(checksum_digit(sum & 0x0Fu));
  message.push_back(kEndMark);
  return message;
}

}  // namespace trevane
