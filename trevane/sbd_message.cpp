/*
 * Sums bytes for the checksum and names the encoder's errors.
 */
#include "sbd_message.hpp"

namespace trevane {

std::uint8_t byte_sum(std::span<const std::uint8_t> bytes) {
  unsigned sum = 0;
  for (const std::uint8_t byte : bytes) sum += byte;
  // Unsigned wrap-around keeps the low byte right, whatever the number of bytes.
  return static_cast<std::uint8_t>(sum & 0xFFu);
}

std::string_view text(ProcessingError error) {
  switch (error) {
    case ProcessingError::InvalidAscii:
      return "invalid ascii";
    case ProcessingError::InputTooLarge:
      return "input too large";
  }
  return "";
}

}  // namespace trevane
