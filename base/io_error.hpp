// The error value of the verifier and of the unchecked conversion.
#pragma once

#include <string>
#include <string_view>

namespace sondrel {

// Either an operating-system error (an errno value) or a message text. An
// error may be marked as a fatal stop: the front end then ends the run at
// once with status 101 instead of reporting an error value. The code that
// finds the failure only marks it; whether and how the run ends is the
// front end's decision.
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

  // The same error marked as a fatal stop whose report is `what` (such as
  // "Open failed"), ": " and the error's text.
  [[nodiscard]] IoError as_fatal_stop(std::string_view what) const;

  // The first words of the fatal stop's report; empty for an error that is
  // not one.
  [[nodiscard]] std::string_view fatal_stop_words() const { return fatal_stop_words_; }

 private:
  IoError(int error_number, std::string text) : error_number_(error_number), message_(std::move(text)) {}

  int error_number_;
  std::string message_;
  std::string path_;  // already escaped
  bool has_path_ = false;
  std::string fatal_stop_words_;
};

// The system's description of an errno value followed by " (os error N)".
std::string os_error_text(int error_number);

}  // namespace sondrel
