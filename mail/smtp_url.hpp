// The submission server's URL, and which connections to it are allowed.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace sondrel::mail {

struct SmtpUrl {
  bool implicit_tls;  // smtps://: TLS from the first byte; smtp://: STARTTLS
  std::string host;   // as written; an IPv6 address without its brackets
  std::string port;   // as written, empty for the scheme's default
};

// Reads "smtps://HOST[:PORT]" or "smtp://HOST[:PORT]" (a trailing "/" is
// allowed; no user, password, path or query). Fails with the reason.
std::expected<SmtpUrl, std::string> parse_smtp_url(std::string_view url);

// `url` with whatever stands before an '@' after the scheme (a login,
// perhaps with a password) shown as "****", for messages.
std::string url_without_login(std::string_view url);

// Whether `host` is this machine by its address: "localhost", an IPv4
// address 127.x.x.x or the IPv6 address ::1. A name that merely resolves
// there does not count.
bool is_loopback_host(std::string_view host);

}  // namespace sondrel::mail
