// The floats file: the gateway's settings and the floats by name, in TOML.
//
//   [gateway]
//   to = "gateway@example.org"
//   from = "ops@example.org"
//   smtp = "smtps://mail.example.org:465"
//   user = "ops"
//   password-command = "pass show mail/ops"
//
//   [floats.F0123]
//   modem = "490154203237518"
//   note = "North Atlantic, deployed 2026-03"
//
// Every key is optional but a float's modem, and no two floats share a
// modem. No password is read from it.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sondrel::mail {

struct GatewaySettings {
  std::optional<std::string> to;                // the gateway's address
  std::optional<std::string> from;              // the sender's address
  std::optional<std::string> smtp;              // the submission server's URL
  std::optional<std::string> user;              // the login on it
  std::optional<std::string> password_command;  // a shell command whose output is the password
};

struct FloatEntry {
  std::string name;
  std::string modem;  // a sound modem ID
  std::string note;
};

struct FloatsFile {
  GatewaySettings gateway;
  std::vector<FloatEntry> floats;  // in the file's order

  // The float called `name`, or null.
  const FloatEntry* find(std::string_view name) const;
};

// The floats file in `text`, read from `path` (shown in messages), or every
// mistake in it, one line each: "PATH:LINE:COLUMN: " and what is wrong,
// naming the key ("floats.F0123.modem") and why. Float names must be
// printable ASCII without white space, as they are written in the journal.
std::expected<FloatsFile, std::vector<std::string>> parse_floats_file(std::string_view text, std::string_view path);

}  // namespace sondrel::mail
