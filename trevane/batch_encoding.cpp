#include "batch_encoding.hpp"

#include <algorithm>
#include <cstring>

namespace trevane {
namespace {

// All bytes are ORed together first, with no early exit, eight at a step
// and then the few left: a byte above 0x7F leaves a high bit in the whole.
bool is_ascii(std::string_view command) {
  static_assert(kMaxPayloadByte == 0x7F);
  std::uint64_t all_bits = 0;
  std::size_t at = 0;
  for (; command.size() - at >= sizeof all_bits; at += sizeof all_bits) {
    std::uint64_t word;
    std::memcpy(&word, command.data() + at, sizeof word);
    all_bits |= word;
  }
  for (; at < command.size(); ++at) all_bits |= static_cast<std::uint8_t>(command[at]);
  return (all_bits & 0x8080808080808080u) == 0;
}

// "ab" and "c" count 3 + 2 - 1 = 4; an empty batch would wrap to a huge size.
std::size_t payload_size(std::span<const std::string_view> batch) {
  std::size_t size = 0;
  for (const std::string_view command : batch) size += command.size() + 1;
  return size - 1;  // no separator after the last command
}

}  // namespace

std::optional<ProcessingError> batch_fault(std::span<const std::string_view> batch) {
  if (!std::all_of(batch.begin(), batch.end(), is_ascii)) return ProcessingError::InvalidAscii;
  if (payload_size(batch) > kMaxPayloadSize) return ProcessingError::InputTooLarge;
  return std::nullopt;
}

std::size_t encode_batch(std::span<const std::string_view> batch, std::span<std::uint8_t, kMessageCapacity> out) {
  const std::size_t size = payload_size(batch);
  std::size_t at = 0;
  out[at++] = kStartMark;
  out[at++] = static_cast<std::uint8_t>(size >> 8);
  out[at++] = static_cast<std::uint8_t>(size & 0xFFu);
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (i != 0) out[at++] = kSeparator;
    // An empty view may hold a null pointer, which memcpy must not receive even for zero bytes.
    if (!batch[i].empty()) std::memcpy(&out[at], batch[i].data(), batch[i].size());
    at += batch[i].size();
  }
  // Taken before the trailer is written, so it covers only header and payload.
  const std::uint8_t sum = byte_sum(out.first(at));
  out[at++] = kChecksumMark;
  out[at++] = checksum_digit(sum >> 4);
  out[at++] = checksum_digit(sum & 0x0Fu);
  out[at++] = kEndMark;
  return at;
}

std::expected<std::size_t, ProcessingError> encode_sound_batch(std::span<const std::string_view> batch,
                                                               std::span<std::uint8_t, kMessageCapacity> out) {
  const std::size_t payload = payload_size(batch);
  if (payload > kMaxPayloadSize) return std::unexpected(*batch_fault(batch));
  const std::size_t size = encode_batch(batch, out);
  // The payload is the commands and the ';' between them, so its bytes are
  // all ASCII exactly when the commands' are; they stand in one run here,
  // which is ORed together with no early exit.
  std::uint8_t all_bits = 0;
  for (const std::uint8_t byte : out.subspan(kHeaderSize, payload)) all_bits |= byte;
  if (!is_payload_byte(all_bits)) return std::unexpected(ProcessingError::InvalidAscii);
  return size;
}

}  // namespace trevane
