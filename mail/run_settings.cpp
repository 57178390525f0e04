/*
 * Merges the command line with the floats file into one RunSettings, or gives the first error
 * found as a usage error. settle_run loads the floats file, then resolves the recipients, the two
 * addresses, the login and the way out, in that order. A later step may rely on the earlier ones:
 * name lookup needs the parsed file, and the checks of --plain need the server already chosen.
 * Nothing is sent or written here; the server URL is parsed only to check it and is kept as text.
 */
#include "run_settings.hpp"

#include <algorithm>
#include <cstdlib>

#include <fmt/core.h>

#include "byte_escape.hpp"
#include "floats_file.hpp"
#include "header_fields.hpp"
#include "modem_id.hpp"
#include "smtp_url.hpp"
#include "text_file.hpp"

namespace sondrel::mail {
namespace {

RunError configuration_error(std::string text) { return {kExitUsage, std::move(text)}; }

// Paths come from the user or the environment, so they are escaped before they go into a message
// on the terminal.
std::string shown(const std::filesystem::path& path) { return control_escaped(path.string()); }

// The floats file, or nothing when there is none to read.
std::expected<std::optional<FloatsFile>, RunError> load_floats_file(const MailOptions& options) {
  std::optional<std::filesystem::path> path;
  if (options.config) {
    // A path from --config is not tested for existence here; a missing file shows up as a read
    // error that names the path.
    path = *options.config;
  } else {
    path = default_floats_file_path();
    std::error_code ignored;
    // The overload with an error code does not throw: a default place that cannot be examined
    // counts as having no file.
    if (!path || !std::filesystem::exists(*path, ignored)) {
      // Having no file is an error only if a float must be looked up by name. A run with just
      // --modem goes on without one.
      if (!options.floats.empty()) {
        return std::unexpected(configuration_error(
            "no floats file at " + (path ? shown(*path) : std::string("$XDG_CONFIG_HOME/sondrel/floats.toml")) +
            " to look up --float in; write one (see sondrel-mail(1)), name one with --config FILE, or give the modem "
            "ID with --modem"));
      }
      return std::nullopt;
    }
  }
  auto text = read_whole_file(path->string());
  if (!text) {
    return std::unexpected(configuration_error("cannot read the floats file " + shown(*path) + ": " +
                                               text.error().error.text() + "; check the path given to --config"));
  }
  auto parsed = parse_floats_file(*text, path->string());
  if (!parsed) {
    std::string lines;
    // All the mistakes are listed, one to a line, ahead of the closing sentence that refers to
    // them as above, so they can be corrected in one go.
    for (const std::string& mistake : parsed.error()) lines += mistake + "\n";
    return std::unexpected(configuration_error(lines + "the floats file " + shown(*path) +
                                               " has mistakes (above); correct them and run again"));
  }
  return std::optional<FloatsFile>(std::move(*parsed));
}

// The number of single-character edits that make `a` into `b`.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  // Keeps one row of the usual distance table: before round i, row[j] is the distance from the
  // first i - 1 characters of a to the first j of b. For "ab" and "b" the row goes from 0 1 to 1 1
  // to 2 1, so the distance is 1.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // The old value must be saved before it is overwritten, as it is the diagonal neighbour of
      // the next column.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// What the floats file knows, for a name it does not: every float when
// there are a few, else the few nearest to `name`.
std::string floats_known(const FloatsFile& file, std::string_view name) {
  constexpr std::size_t kShown = 5;
  if (file.floats.empty()) return "it names no float yet: add [floats.NAME] with its modem";
  std::vector<const FloatEntry*> floats;
  for (const FloatEntry& entry : file.floats) floats.push_back(&entry);
  const bool all = floats.size() <= kShown;
  if (!all) {
    std::vector<std::pair<std::size_t, const FloatEntry*>> ranked;
    for (const FloatEntry* entry : floats) ranked.emplace_back(edit_distance(name, entry->name), entry);
    // The sort is stable, so floats equally near to the name stay in the order file.floats has
    // them.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    floats.clear();
    // There are more than kShown floats on this branch, so the index stays within ranked.
    for (std::size_t i = 0; i < kShown; ++i) floats.push_back(ranked[i].second);
  }
  std::string names;
  for (const FloatEntry* entry : floats) names += (names.empty() ? "" : ", ") + control_escaped(entry->name);
  return all ? "it knows " + names : fmt::format("the nearest of its {} floats are {}", file.floats.size(), names);
}

std::expected<std::vector<Recipient>, RunError> recipients_of(const MailOptions& options,
                                                              const std::optional<FloatsFile>& file,
                                                              const std::optional<std::filesystem::path>& path) {
  std::vector<Recipient> recipients;
  // Recipients from --float come before those from --modem, however the two options were mixed on
  // the command line.
  for (const std::string& name : options.floats) {
    const FloatEntry* entry = file ? file->find(name) : nullptr;
    // A float is named only when a floats file was read.
    if (entry == nullptr && file && path) {
      return std::unexpected(configuration_error("no float '" + control_escaped(name) + "' in the floats file " +
                                                 shown(*path) + "; " + floats_known(*file, name)));
    }
    if (entry == nullptr) return std::unexpected(configuration_error("no floats file to look up --float in"));
    recipients.push_back({entry->name, entry->modem, entry->note});
  }
  for (const std::string& modem : options.modems) {
    if (auto fault = mail_format::modem_id_fault(modem)) {
      return std::unexpected(configuration_error(fmt::format(
          "'{}' is not a modem ID: {}; check it against the float's records", control_escaped(modem), *fault)));
    }
    // The name "-" marks a recipient without a float name; float_label tests for it and then shows
    // the modem ID alone.
    recipients.push_back({"-", modem, {}});
  }
  if (recipients.empty()) {
    return std::unexpected(configuration_error("no float to mail to; name one with --float NAME or --modem ID"));
  }
  // Duplicates are found by modem ID, not by name, so two names for one modem, or a --float and a
  // --modem that mean the same one, are refused too. Otherwise that float would get each message
  // twice.
  for (std::size_t i = 0; i < recipients.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (recipients[i].modem == recipients[j].modem) {
        return std::unexpected(
            configuration_error("modem ID " + recipients[i].modem + " is given twice; give each float once"));
      }
    }
  }
  return recipients;
}

// The address for `key`: the command line's, else the floats file's.
std::expected<std::string, RunError> address_of(std::string_view key, const std::optional<std::string>& given,
                                                const std::optional<std::string>& from_file) {
  if (given) {
    if (auto fault = mail_format::address_fault(*given)) {
      return std::unexpected(configuration_error("--" + std::string(key) + " '" + control_escaped(*given) +
                                                 "' is not a mail address: " + *fault +
                                                 "; give a bare address such "
                                                 "as name@example.org"));
    }
    return *given;
  }
  if (from_file) return *from_file;
  return std::unexpected(configuration_error("no " + std::string(key == "to" ? "gateway address" : "sender address") +
                                             "; give --" + std::string(key) + " ADDRESS or set " + std::string(key) +
                                             " in the floats file's [gateway]"));
}

}  // namespace

std::optional<std::filesystem::path> default_floats_file_path() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::filesystem::path(config) / "sondrel" / "floats.toml";
  const char* home = std::getenv("HOME");
  // A HOME that is unset or not absolute gives no path at all, never one relative to the current
  // directory.
  if (home != nullptr && home[0] == '/') return std::filesystem::path(home) / ".config" / "sondrel" / "floats.toml";
  return std::nullopt;
}

std::expected<RunSettings, RunError> settle_run(const MailOptions& options) {
  auto file = load_floats_file(options);
  if (!file) return std::unexpected(std::move(file.error()));
  // Without a floats file the gateway settings are default-made, so the steps below need no
  // separate case for it.
  const GatewaySettings gateway = *file ? (*file)->gateway : GatewaySettings{};

  RunSettings settings;
  auto recipients = recipients_of(
      options, *file,
      options.config ? std::optional(std::filesystem::path(*options.config)) : default_floats_file_path());
  if (!recipients) return std::unexpected(std::move(recipients.error()));
  settings.recipients = std::move(*recipients);
  auto to = address_of("to", options.to, gateway.to);
  if (!to) return std::unexpected(std::move(to.error()));
  auto from = address_of("from", options.from, gateway.from);
  if (!from) return std::unexpected(std::move(from.error()));
  settings.to = std::move(*to);
  settings.from = std::move(*from);

  if (options.user) {
    if (auto fault = mail_format::header_value_fault(*options.user)) {
      return std::unexpected(configuration_error("--user cannot be used: " + *fault));
    }
  }
  // The command line's user replaces the file's, but the password command still comes from the
  // file, as no option is consulted for it here.
  settings.user = options.user ? options.user : gateway.user;
  settings.password_command = gateway.password_command;

  // --eml alone is a dry run even when the floats file names a server.
  settings.smtp = options.smtp ? options.smtp : options.eml ? std::nullopt : gateway.smtp;
  // --eml and --smtp may go together: the run then sends, and writes a copy of each mail into this
  // directory once it has gone.
  if (options.eml) settings.eml_dir = *options.eml;
  // From here on at least one of smtp and eml_dir is set, so a run always has a way out.
  if (!settings.smtp && !settings.eml_dir) settings.eml_dir = ".";
  if (settings.smtp) {
    auto url = parse_smtp_url(*settings.smtp);
    // The URL may carry a login, so the message shows it through url_without_login.
    if (!url) {
      return std::unexpected(
          configuration_error("the server URL '" + control_escaped(url_without_login(*settings.smtp)) +
                              "' cannot be used: " + url.error() + "; give smtps://HOST:465 or smtp://HOST:587"));
    }
    if (options.plain && url->implicit_tls) {
      return std::unexpected(configuration_error("--plain goes with smtp://, not smtps://; leave one of them out"));
    }
    if (options.plain && !is_loopback_host(url->host)) {
      return std::unexpected(configuration_error(
          "--plain sends without TLS, which is only allowed to a server on this machine (localhost, 127.0.0.1, "
          "::1), not to '" +
          control_escaped(url->host) + "'; leave --plain out"));
    }
  } else if (options.plain || options.cacert || options.resend || options.resend_unknown || options.yes) {
    // These options would have no effect in a run that only writes files. Refusing them keeps a
    // user who forgot --smtp from believing that mail went out.
    return std::unexpected(configuration_error(
        "--plain, --cacert, --resend, --resend-unknown and --yes are for sending, and this run sends nothing; give "
        "--smtp URL to send"));
  }
  return settings;
}

}  // namespace sondrel::mail
