// What a run does, settled from the command line and the floats file
// before anything is read, written or sent: the floats, the gateway, and
// the way out.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "mail_options.hpp"

namespace sondrel::mail {

// An error that ends the run: its exit status and its text, which says
// what to do.
struct RunError {
  int status;
  std::string text;
};

struct Recipient {
  std::string float_name;  // "-" for a modem ID given with --modem
  std::string modem;       // a sound modem ID
  std::string note;        // from the floats file
};

struct RunSettings {
  std::vector<Recipient> recipients;  // in the order given, no modem twice
  std::string to;                     // checked addresses
  std::string from;
  std::optional<std::string> smtp;  // set when the run sends
  std::optional<std::string> user;
  std::optional<std::string> password_command;
  std::optional<std::filesystem::path> eml_dir;  // set when the run writes .eml files
};

// $XDG_CONFIG_HOME/sondrel/floats.toml, with $HOME/.config when
// XDG_CONFIG_HOME is unset, empty or not absolute.
std::optional<std::filesystem::path> default_floats_file_path();

// The run's settings. The floats file is read when --config names it or
// when it exists at its default place; it must exist when --config names
// it or a float is named. Command-line values override the file's.
// Without a server (--smtp, or smtp in the floats file when --eml is not
// given) the run writes .eml files, into --eml's directory or ".".
std::expected<RunSettings, RunError> settle_run(const MailOptions& options);

}  // namespace sondrel::mail
