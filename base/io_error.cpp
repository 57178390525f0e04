/*
 * Builds error values and renders them as text on demand, a nonzero error number selecting the
 * system's description over the stored message.
 */
#include "io_error.hpp"

#include <cstring>

#include <fmt/core.h>

#include "byte_escape.hpp"

namespace sondrel {

IoError IoError::os(int error_number) { return IoError(error_number, {}); }

IoError IoError::message(std::string text) { return IoError(0, std::move(text)); }

IoError IoError::about(std::string_view path) const {
  // Works on a copy, so the original keeps its text; a second call replaces the path.
  IoError error = *this;
  error.path_ = control_escaped(path);
  error.has_path_ = true;
  return error;
}

std::string IoError::text() const {
  std::string text = error_number_ != 0 ? os_error_text(error_number_) : message_;
  if (has_path_) text += ": " + path_;
  return text;
}

std::string os_error_text(int error_number) {
  return fmt::format("{} (os error {})", std::strerror(error_number), error_number);
}

}  // namespace sondrel
