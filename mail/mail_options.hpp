// sondrel-mail's command line: arguments, help, version and usage errors.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "exit_status.hpp"

namespace sondrel::mail {

inline constexpr long kDefaultTimeoutSeconds = 30;

struct MailOptions {
  std::string input_name;             // the command file
  std::string output_name;            // names the attachments as sondrel names its files; the input name when not given
  std::vector<std::string> floats;    // --float, in order
  std::vector<std::string> modems;    // --modem, in order
  std::optional<std::string> config;  // --config
  std::optional<std::string> to;      // --to
  std::optional<std::string> from;    // --from
  std::optional<std::string> smtp;    // --smtp
  std::optional<std::string> user;    // --user
  std::optional<std::string> cacert;  // --cacert
  std::optional<std::string> eml;     // --eml
  bool plain = false;                 // --plain: no TLS, to a loopback server only
  bool yes = false;                   // --yes: send without asking
  bool resend = false;                // --resend: send what the journal says went already
  bool resend_unknown = false;        // --resend-unknown: send again the mails that maybe arrived
  bool arrived = false;               // --arrived: record the mails that maybe arrived as arrived, send nothing
  bool unchecked = false;             // --unchecked: convert as sondrel -n does
  bool verbose = false;               // --verbose: show the SMTP dialogue, AUTH masked
  bool colour = false;                // -c
  long timeout_seconds = kDefaultTimeoutSeconds;  // --timeout
};

// The options of this run, or the exit status to end with when the parser
// has answered by itself: help or version on standard output (0), or a
// usage error on standard error (2).
std::expected<MailOptions, int> parse_mail_command_line(int argc, const char* const* argv);

}  // namespace sondrel::mail
