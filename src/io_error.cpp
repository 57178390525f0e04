/*
 * Holds either a system error number or a ready message; number 0 marks the message form, which
 * text() then returns unchanged.
 */
#include "io_error.hpp"

#include <cstring>

#include <fmt/core.h>

namespace sondrel {

IoError IoError::os(int error_number) { return IoError(error_number, {}); }

IoError IoError::message(std::string text) { return IoError(0, std::move(text)); }

std::string IoError::text() const { return error_number_ != 0 ? os_error_text(error_number_) : message_; }

std::string os_error_text(int error_number) {
  return fmt::format("{} (os error {})", std::strerror(error_number), error_number);
}

}  // namespace sondrel
