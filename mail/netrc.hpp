// The login for a server from ~/.netrc, read as curl and ftp read it:
// white-space separated tokens, "machine NAME" (matched without regard to
// case) or "default" starting an entry, then "login", "password" and
// "account" with their values; "macdef NAME" skips to the next empty
// line, and "#" starts a comment that runs to the end of the line. A value
// in double quotes may hold white space and the escapes \" \\ \n \r \t.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace sondrel::mail {

struct NetrcLogin {
  std::optional<std::string> login;     // absent when the entry names none
  std::optional<std::string> password;  // absent when the entry gives none
};

// The first entry for `host` in `text` (a "default" entry matches any
// host): with `user`, the first whose login is `user` or that names no
// login; without, the first. Nothing when no entry matches.
std::optional<NetrcLogin> find_netrc_login(std::string_view text, std::string_view host,
                                           const std::optional<std::string>& user);

// $HOME/.netrc, read for `host` and `user` as above. A file that is not
// there gives nothing. When the entry found holds a password, a file that
// others may read or write, or that belongs to another user, is refused
// with the reason.
std::expected<std::optional<NetrcLogin>, std::string> read_netrc_login(std::string_view host,
                                                                       const std::optional<std::string>& user);

}  // namespace sondrel::mail
