/*
 * Reads ~/.netrc and picks the login for one server. The text is cut into tokens by a small
 * scanner that the search pulls from one at a time, gathering an entry until the next begins and
 * then judging it whole. Ownership and mode are checked last, because they matter only when the
 * chosen entry holds a password.
 */
#include "netrc.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/core.h>

#include "byte_escape.hpp"
#include "text_file.hpp"

namespace sondrel::mail {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds ASCII letters only, independent of the locale.
bool same_host(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// Splits the text into tokens, dropping comments and macro definitions.
class Tokens {
 public:
  explicit Tokens(std::string_view text) : text_(text) {}

  // The next token, or nothing at the end.
  std::optional<std::string> next() {
    // Loops because a comment may be followed by more blanks or another comment.
    for (;;) {
      while (at_ < text_.size() && is_blank(text_[at_])) ++at_;
      if (at_ == text_.size()) return std::nullopt;
      // Starts a comment only at the beginning of a token: "ab#cd" stays whole, while a value that
      // begins with # has to be quoted.
      if (text_[at_] != '#') break;
      skip_line();
    }
    if (text_[at_] == '"') return quoted();
    const std::size_t start = at_;
    while (at_ < text_.size() && !is_blank(text_[at_])) ++at_;
    return std::string(text_.substr(start, at_ - start));
  }

  // Skips a macro's body: everything up to the next empty line.
  void skip_macro() {
    // Drops the rest of the macdef line first, so that each pass below starts at the beginning of
    // a line, where a line feed means an empty line. A line of spaces does not end the macro.
    skip_line();
    while (at_ < text_.size()) {
      if (text_[at_] == '\n') {
        ++at_;
        return;
      }
      if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') {
        at_ += 2;
        return;
      }
      skip_line();
    }
  }

 private:
  void skip_line() {
    while (at_ < text_.size() && text_[at_] != '\n') ++at_;
    if (at_ < text_.size()) ++at_;
  }

  std::string quoted() {
    std::string value;
    ++at_;  // the opening quote
    // A quoted value may run over line ends; without a closing quote it takes the rest of the
    // text.
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      if (c == '\\' && at_ < text_.size()) {
        c = text_[at_++];
        c = c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
      }
      value += c;
    }
    if (at_ < text_.size()) ++at_;  // the closing quote
    return value;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

struct Entry {
  bool matches_host = false;
  NetrcLogin login;
};

// An entry that names no login fits whichever user is asked for.
bool fits(const Entry& entry, const std::optional<std::string>& user) {
  return entry.matches_host && (!user || !entry.login.login || *entry.login.login == *user);
}

}  // namespace

std::optional<NetrcLogin> find_netrc_login(std::string_view text, std::string_view host,
                                           const std::optional<std::string>& user) {
  Tokens tokens(text);
  std::optional<Entry> entry;
  while (auto token = tokens.next()) {
    if (*token == "machine" || *token == "default") {
      // The entry is judged only now because login and password may come in either order. The
      // first that fits wins, so a "default" placed early hides the machines after it.
      if (entry && fits(*entry, user)) return entry->login;
      entry = Entry{};
      if (*token == "default") {
        entry->matches_host = true;
      } else if (auto name = tokens.next()) {
        entry->matches_host = same_host(*name, host);
      }
    } else if (*token == "macdef") {
      tokens.next();  // the macro's name
      tokens.skip_macro();
    } else if (*token == "login" || *token == "password" || *token == "account") {
      // The value is consumed even for "account", which is not kept; otherwise a value spelled
      // "machine" would be taken for a keyword.
      auto value = tokens.next();
      if (!value || !entry) continue;
      if (*token == "login") entry->login.login = std::move(*value);
      if (*token == "password") entry->login.password = std::move(*value);
    }
  }
  // The last entry has no keyword after it to trigger the test above.
  if (entry && fits(*entry, user)) return entry->login;
  return std::nullopt;
}

std::expected<std::optional<NetrcLogin>, std::string> read_netrc_login(std::string_view host,
                                                                       const std::optional<std::string>& user) {
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return std::nullopt;
  const std::string path = std::string(home) + "/.netrc";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only a missing file counts as having no login; one that exists but cannot be opened is an
    // error.
    if (errno == ENOENT) return std::nullopt;
    return std::unexpected(fmt::format("~/.netrc cannot be read ({})", std::strerror(errno)));
  }
  struct stat status{};
  const bool known = ::fstat(fd, &status) == 0;
  ::close(fd);
  auto text = read_whole_file(path);
  if (!known || !text) {
    return std::unexpected("~/.netrc cannot be read (" +
                           (text ? std::string("fstat failed") : text.error().error.text()) + ")");
  }
  auto login = find_netrc_login(*text, host, user);
  // The text holds the passwords of other servers too. Unlike memset, explicit_bzero is not
  // optimised away.
  explicit_bzero(text->data(), text->size());
  // As ftp does, a password is not taken from a file that is not private.
  if (login && login->password) {
    if (status.st_uid != ::getuid()) {
      return std::unexpected(
          "~/.netrc belongs to another user, and it holds passwords: it is used only when it is "
          "yours");
    }
    // Any permission bit for group or others refuses the file: 0640 & 077 leaves 040, while 0600
    // leaves 0.
    if ((status.st_mode & 077) != 0) {
      return std::unexpected(fmt::format(
          "~/.netrc can be read or written by others (mode {:04o}), and it holds passwords: make it yours alone with "
          "chmod 600 ~/.netrc",
          status.st_mode & 07777));
    }
  }
  return login;
}

}  // namespace sondrel::mail
