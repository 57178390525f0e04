// The question before a run sends, asked on the controlling terminal
// (/dev/tty) so that the operator sees it even when standard output goes
// to a file or a pipe.
#pragma once

#include <optional>
#include <string_view>

namespace sondrel::mail {

class TerminalQuestion {
 public:
  // The terminal to ask on; nothing when the process has none.
  static std::optional<TerminalQuestion> open();

  TerminalQuestion(TerminalQuestion&& other) noexcept;
  TerminalQuestion& operator=(TerminalQuestion&&) = delete;
  ~TerminalQuestion();

  // Shows `text` on the terminal.
  void show(std::string_view text);

  // Shows `question` ("Send 3 mails? [y/N] ") and reads the answer: true
  // for "y" or "yes" (either case), false for anything else or none.
  bool ask(std::string_view question);

 private:
  explicit TerminalQuestion(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace sondrel::mail
