/*
 * Declares the command line to CLI11, lets the shared helper parse it or answer it, and turns the
 * result into a MailOptions. Flags, lists, the input name and the timeout are written straight
 * into the result, while options that may be absent go through local strings first. Those locals
 * are moved into the result only after the parse has succeeded, and the parser's own count of each
 * option decides whether it was given.
 */
#include "mail_options.hpp"

#include "command_line_layout.hpp"
#include "version.hpp"

namespace sondrel::mail {
namespace {

constexpr ProgramIdentity kIdentity{"Sondrel-mail", kVersion, kAuthors};

constexpr std::string_view kAbout =
    "Mails a float command file to the satellite gateway, one mail per SBD message.\n"
    "\n"
    "Checks and packs the command file as 'sondrel FILE' does (nothing goes out unless every command\n"
    "passes), then composes one mail per message: to the gateway, the float's modem ID as the subject,\n"
    "the message attached as sondrel names its file. Without a server it writes the mails as .eml files\n"
    "and sends nothing. Sent mails are recorded in a journal, so a run stopped part way can be run again\n"
    "and sends only what did not go. A file that holds no command is refused: it would mail nothing.\n"
    "Exit status: 0 when every mail was sent (or written), 1 on a problem in the command file (one\n"
    "that holds no command included) or a mail not sent, 2 on a usage or configuration error.";

}  // namespace

std::expected<MailOptions, int> parse_mail_command_line(int argc, const char* const* argv) {
  MailOptions options;
  // argv[0] is read only when argc is above 0, since a program can be started with an empty
  // argument list; the helper then gets a null name and "sondrel-mail" beside it.
  CLI::App app{std::string(kAbout), program_file_name(argc > 0 ? argv[0] : nullptr, "sondrel-mail")};
  declare_help_and_version(app, kIdentity);
  app.add_option("if", options.input_name, "input filename")->required();
  std::string output_name;
  CLI::Option* output =
      app.add_option("of", output_name, "output filename: names the attachments as sondrel names its files");
  // A vector option in CLI11 would otherwise take all the plain words after it. With one value per
  // flag, "-f A cmd.txt" leaves cmd.txt to be the input file, and two floats are written "-f A -f
  // B".
  app.add_option("-f,--float", options.floats, "NAME: the float of this name in the floats file (repeatable)")
      ->allow_extra_args(false);
  app.add_option("-m,--modem", options.modems, "ID: a float's 15-digit modem ID, without the floats file (repeatable)")
      ->allow_extra_args(false);
  // These strings and the option pointers must outlive the parse: CLI11 holds references to the
  // strings, and the pointers are asked for their counts afterwards.
  std::string config, to, from, smtp, user, cacert, eml;
  CLI::Option* config_option =
      app.add_option("--config", config, "FILE: the floats file (default $XDG_CONFIG_HOME/sondrel/floats.toml)");
  CLI::Option* to_option = app.add_option("--to", to, "ADDRESS: the gateway's address");
  CLI::Option* from_option = app.add_option("--from", from, "ADDRESS: the sender's address");
  CLI::Option* smtp_option =
      app.add_option("--smtp", smtp, "URL: submit to smtps://HOST[:PORT] or smtp://HOST[:PORT] (STARTTLS)");
  CLI::Option* user_option = app.add_option("--user", user, "NAME: the login on the server");
  CLI::Option* cacert_option = app.add_option("--cacert", cacert, "FILE: trust the authority of this certificate");
  CLI::Option* eml_option = app.add_option("--eml", eml, "DIR: write the mails as .eml files into DIR");
  // Both ends of the range are allowed: 1 and 3600 pass, 0 and 3601 are usage errors. Without the
  // flag the field keeps its default.
  CLI::Option* timeout =
      app.add_option("--timeout", options.timeout_seconds,
                     "SECONDS: the longest wait on the server or password-command, 1-3600 (default 30)")
          ->check(CLI::Range(1L, 3600L));
  CLI::Option* plain = app.add_flag("--plain", options.plain, "send without TLS: only to a server on this machine");
  CLI::Option* yes = app.add_flag("-y,--yes", options.yes, "send without asking");
  CLI::Option* resend = app.add_flag("--resend", options.resend, "send again what the journal says was sent");
  CLI::Option* resend_unknown = app.add_flag("--resend-unknown", options.resend_unknown,
                                             "send again the mails that maybe arrived (check with the gateway first)");
  // This mode only writes to the journal, so options that ask for a mail to be sent again or
  // written out contradict it. CLI11 applies an exclusion in both directions, so the order on the
  // command line does not matter.
  CLI::Option* arrived =
      app.add_flag("--arrived", options.arrived,
                   "record the mails that maybe arrived as arrived, once the gateway says so; sends nothing")
          ->excludes(resend)
          ->excludes(resend_unknown)
          ->excludes(eml_option);
  CLI::Option* unchecked =
      app.add_flag("--unchecked", options.unchecked, "convert without the check, as sondrel -n does");
  CLI::Option* verbose = app.add_flag("-v,--verbose", options.verbose, "show the SMTP dialogue (the login masked)");
  CLI::Option* colour = app.add_flag("-c", options.colour, "enable color output");

  // A value here means the run is over, with that value as its exit status; an empty one means
  // parsing succeeded and the bound variables can be read.
  if (auto answered =
          parse_or_answer(app, argc, argv,
                          {config_option, to_option, from_option, smtp_option, user_option, cacert_option, eml_option,
                           timeout, plain, yes, resend, resend_unknown, arrived, unchecked, verbose, colour},
                          kExitUsage)) {
    return std::unexpected(*answered);
  }
  // With "cmd.txt" alone the attachments are named after cmd.txt; with "cmd.txt out.txt" they are
  // named after out.txt.
  options.output_name = output->count() > 0 ? output_name : options.input_name;
  // Moves the string out, so each local can be handed over only once.
  const auto given = [](const CLI::Option* option, std::string& value) {
    return option->count() > 0 ? std::optional<std::string>(std::move(value)) : std::nullopt;
  };
  options.config = given(config_option, config);
  options.to = given(to_option, to);
  options.from = given(from_option, from);
  options.smtp = given(smtp_option, smtp);
  options.user = given(user_option, user);
  options.cacert = given(cacert_option, cacert);
  options.eml = given(eml_option, eml);
  return options;
}

}  // namespace sondrel::mail
