/*
 * Encodes a batch in a stack buffer, then copies out the bytes used; owned strings take the same
 * path through views.
 */
#include "vec_to_xmsg.hpp"

#include <array>

#include "batch_encoding.hpp"

namespace trevane {

std::expected<SbdMessage, ProcessingError> encode_message(std::span<const std::string_view> batch) {
  std::array<std::uint8_t, kMessageCapacity> buffer;
  const auto size = encode_sound_batch(batch, buffer);
  if (!size) return std::unexpected(size.error());
  // The buffer starts uninitialised, so only the written prefix is copied: payload "A;B" gives 3 +
  // 3 + 4 = 10 bytes.
  return SbdMessage(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(*size));
}

std::expected<SbdMessage, ProcessingError> vec_to_xmsg(std::vector<std::string> batch) {
  // The views borrow from `batch`, which lives until the return.
  const std::vector<std::string_view> views(batch.begin(), batch.end());
  return encode_message(views);
}

}  // namespace trevane
