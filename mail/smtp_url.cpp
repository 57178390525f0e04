#include "smtp_url.hpp"

#include <algorithm>

#include <arpa/inet.h>

#include "header_fields.hpp"

namespace sondrel::mail {

std::expected<SmtpUrl, std::string> parse_smtp_url(std::string_view url) {
  if (auto fault = mail_format::header_value_fault(url)) return std::unexpected(*fault);
  SmtpUrl parsed{};
  if (url.starts_with("smtps://")) {
    parsed.implicit_tls = true;
    url.remove_prefix(8);
  } else if (url.starts_with("smtp://")) {
    parsed.implicit_tls = false;
    url.remove_prefix(7);
  } else {
    return std::unexpected("it must begin with smtps:// (TLS) or smtp:// (STARTTLS)");
  }
  if (url.ends_with('/')) url.remove_suffix(1);
  if (url.find_first_of("/?#@") != std::string_view::npos) {
    return std::unexpected("it may hold only a host and a port: no user, password or path");
  }
  std::string_view host = url;
  std::string_view port;
  if (url.starts_with('[')) {
    const std::size_t close = url.find(']');
    if (close == std::string_view::npos) return std::unexpected("its IPv6 address has no closing ']'");
    host = url.substr(1, close - 1);
    unsigned char address[16];
    if (::inet_pton(AF_INET6, std::string(host).c_str(), address) != 1) {
      return std::unexpected("what stands in brackets is not an IPv6 address");
    }
    const std::string_view rest = url.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(':')) return std::unexpected("only ':PORT' may follow the IPv6 address");
    if (!rest.empty()) port = rest.substr(1);
    if (rest == ":") return std::unexpected("it has ':' but no port after it");
  } else if (const std::size_t colon = url.find(':'); colon != std::string_view::npos) {
    host = url.substr(0, colon);
    port = url.substr(colon + 1);
    if (port.empty()) return std::unexpected("it has ':' but no port after it");
  }
  if (host.empty()) return std::unexpected("it names no host");
  if (!std::ranges::all_of(port, [](char c) { return c >= '0' && c <= '9'; }) || port.size() > 5) {
    return std::unexpected("its port is not a number");
  }
  if (!port.empty()) {
    const long number = std::stol(std::string(port));
    if (number < 1 || number > 65535) return std::unexpected("its port is not one from 1 to 65535");
  }
  parsed.host = std::string(host);
  parsed.port = std::string(port);
  return parsed;
}

std::string url_without_login(std::string_view url) {
  const std::size_t scheme = url.find("://");
  const std::size_t start = scheme == std::string_view::npos ? 0 : scheme + 3;
  const std::size_t at = url.rfind('@');
  if (at == std::string_view::npos || at < start) return std::string(url);
  return std::string(url.substr(0, start)) + "****" + std::string(url.substr(at));
}

bool is_loopback_host(std::string_view host) {
  if (host == "localhost") return true;
  // inet_pton needs a terminating NUL, which a string view need not have.
  const std::string text(host);
  unsigned char address[16];
  // The bytes are in network order, so address[0] is the first number of the dotted form.
  if (::inet_pton(AF_INET, text.c_str(), address) == 1) return address[0] == 127;
  if (::inet_pton(AF_INET6, text.c_str(), address) == 1) {
    return std::all_of(address, address + 15, [](unsigned char b) { return b == 0; }) && address[15] == 1;
  }
  return false;
}

}  // namespace sondrel::mail
