#include "terminal_question.hpp"

#include <cerrno>
#include <string>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "write_all.hpp"

namespace sondrel::mail {

std::optional<TerminalQuestion> TerminalQuestion::open() {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return TerminalQuestion(fd);
}

TerminalQuestion::TerminalQuestion(TerminalQuestion&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

TerminalQuestion::~TerminalQuestion() {
  if (fd_ >= 0) ::close(fd_);
}

void TerminalQuestion::show(std::string_view text) {
  // A terminal that cannot be written to leaves the answer empty: no.
  (void)write_all(fd_, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, ::write);
}

bool TerminalQuestion::ask(std::string_view question) {
  show(question);
  std::string answer;
  char c = 0;
  while (answer.size() < 16) {
    const ssize_t got = ::read(fd_, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || c == '\n') break;
    answer += c;
  }
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes" || answer == "YES";
}

}  // namespace sondrel::mail
