// Writing a whole buffer to a file descriptor, behind a seam so that tests
// can make a write fail, stop half-way or be interrupted.
#pragma once

#include <cstdint>
#include <expected>
#include <span>

#include <sys/types.h>

#include "io_error.hpp"

namespace sondrel {

// The write(2) signature; tests pass their own.
using WriteFunction = ssize_t (*)(int fd, const void* bytes, std::size_t count);

// Writes every byte of `bytes`: a partial write is followed by writes for
// the rest, an interrupted write (EINTR) is repeated. A write that accepts
// no byte fails with "failed to write whole buffer"; any other failure with
// the operating-system error.
std::expected<void, IoError> write_all(int fd, std::span<const std::uint8_t> bytes, WriteFunction write_function);

}  // namespace sondrel
