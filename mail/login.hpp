// The login a run sends with: the user from --user or the floats file, or
// else the login ~/.netrc gives for the server; the password from the
// floats file's password-command, or else from ~/.netrc.
#pragma once

#include <expected>
#include <optional>
#include <string>

#include "run_settings.hpp"

namespace sondrel::mail {

struct Login {
  std::optional<std::string> user;      // none: the server is not asked to log in
  std::optional<std::string> password;  // from ~/.netrc; set later from password-command when that is given
};

// The login for the server at `host`, settled before anything is sent:
// fails (status 2) when a user is named but no password is to be had, or
// ~/.netrc cannot be used.
std::expected<Login, RunError> settle_login(const RunSettings& settings, const std::string& host);

}  // namespace sondrel::mail
