/*
 * Offers the unwritten rest of a buffer to the given write function until none is left, so an
 * empty buffer succeeds without a call.
 */
#include "write_all.hpp"

#include <cerrno>

namespace sondrel {

std::expected<void, IoError> write_all(int fd, std::span<const std::uint8_t> bytes, WriteFunction write_function) {
  while (!bytes.empty()) {
    const ssize_t written = write_function(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(IoError::os(errno));
    }
    // Zero leaves `bytes` unchanged, so going on could loop forever.
    if (written == 0) return std::unexpected(IoError::message("failed to write whole buffer"));
    // After 100 of 270 bytes, the next call gets the last 170.
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace sondrel
