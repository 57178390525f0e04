// The error value of the verifier and of the unchecked conversion.
#pragma once

#include <string>
#include <string_view>

namespace sondrel {

// Either an operating-system error (an errno value) or a message text.
class IoError {
 public:
  static IoError os(int error_number);
  static IoError message(std::string text);

  // The same error about the file at `path`: its text gains ": " and the
  // path, with control characters escaped.
  [[nodiscard]] IoError about(std::string_view path) const;

  // "Is a directory (os error 21)" for an operating-system error, the
  // message itself otherwise; then ": " and the path when the error is
  // about a file.
  [[nodiscard]] std::string text() const;

  // The errno value, or 0 for a message error.
  [[nodiscard]] int error_number() const { return error_number_; }

 private:
  IoError(int error_number, std::string text) : error_number_(error_number), message_(std::move(text)) {}

  int error_number_;
  std::string message_;
  std::string path_;  // already escaped
  bool has_path_ = false;
};

// The system's description of an errno value followed by " (os error N)".
std::string os_error_text(int error_number);

}  // namespace sondrel
