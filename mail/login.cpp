/*
 * Settles user and password before anything goes out, trying the run's own settings first and
 * ~/.netrc for what they leave open. A run that ends with no user gets an empty login, not an
 * error.
 */
#include "login.hpp"

#include "byte_escape.hpp"
#include "netrc.hpp"

namespace sondrel::mail {

std::expected<Login, RunError> settle_login(const RunSettings& settings, const std::string& host) {
  // Nothing is left to look up, so an unusable ~/.netrc cannot stop this run.
  if (settings.password_command && settings.user) return Login{settings.user, std::nullopt};
  auto netrc = read_netrc_login(host, settings.user);
  if (!netrc) return std::unexpected(RunError{kExitUsage, netrc.error() + "; nothing was sent"});
  Login login{settings.user, std::nullopt};
  if (!login.user && *netrc) login.user = (*netrc)->login;
  if (settings.password_command || !login.user) return login;
  if (*netrc && (*netrc)->password) {
    login.password = std::move((*netrc)->password);
    return login;
  }
  return std::unexpected(RunError{kExitUsage, "no password for " + control_escaped(*login.user) + " at " +
                                                  control_escaped(host) +
                                                  " in ~/.netrc, and no password-command; nothing was sent"});
}

}  // namespace sondrel::mail
