/*
 * Takes a run through its stages in a fixed order: settle the settings, read the command file,
 * pack it, compose the mails, then record, write or send them. Each stage needs the result of the
 * one before, and the first that fails ends the run with a message on standard error and an exit
 * status. Everything that can be refused from the settings or the command file is refused before
 * the first mail leaves.
 */
#include "mail_run.hpp"

#include <fmt/core.h>

#include "byte_escape.hpp"
#include "eml_files.hpp"
#include "fatal_stop.hpp"
#include "outgoing_mail.hpp"
#include "packed_command_file.hpp"
#include "run_settings.hpp"
#include "sending.hpp"
#include "standard_streams.hpp"
#include "styling.hpp"
#include "text_file.hpp"

namespace sondrel::mail {
namespace {

// Hands the status back so that a caller can report and return in one statement.
int report(int status, std::string_view text) {
  write_stderr("sondrel-mail: " + std::string(text) + "\n");
  return status;
}

// The dry run: every mail to its file.
int write_eml_files(const std::filesystem::path& dir, const std::vector<OutgoingMail>& mails) {
  // The first failure ends the loop; files already written stay in the directory.
  for (const OutgoingMail& mail : mails) {
    auto path = write_eml_file(dir, mail);
    if (!path) {
      return report(kExitUsage, "cannot write the mail " + control_escaped(eml_file_name(mail)) + ": " +
                                    path.error().text() + "; nothing was sent. Give --eml a directory you can write.");
    }
    write_stdout("wrote " + control_escaped(path->string()) + ": " + mail.attachment_name + " to " +
                 float_label(*mail.recipient) + "\n");
  }
  // Both numbers are the same because a mail that could not be written has returned above.
  write_stdout(fmt::format("wrote {} of {} mails to {}; nothing was sent\n", mails.size(), mails.size(),
                           control_escaped(dir.string())));
  return kExitSuccess;
}

}  // namespace

int run_mail(const MailOptions& options) {
  // A file size limit makes a write fail, reported, instead of ending the
  // run without a word.
  fail_writes_past_file_size_limit();
  // Comes before the command file is read, so a configuration error is reported even when that
  // file is missing or faulty.
  auto settings = settle_run(options);
  if (!settings) return report(settings.error().status, settings.error().text);

  auto bytes = read_whole_file(options.input_name);
  if (!bytes) {
    return report(kExitFailure, "cannot read the command file " + control_escaped(options.input_name) + ": " +
                                    bytes.error().error.text() + "; check its name");
  }
  // Colour needs both the -c flag and a stream setup that allows styling.
  const bool colour = options.colour && styling_active();
  if (options.unchecked) {
    write_stdout(
        "not checked: --unchecked converts the command file as sondrel -n does, without the float's "
        "interpreter\n");
  }
  auto packed = pack_command_file(options.input_name, *bytes, options.unchecked, colour);
  if (!packed) {
    // Without the check the error is a short reason that fits inside the message; with it, the
    // error is printed as it stands on standard output and the message points back to it.
    if (options.unchecked) {
      return report(kExitFailure, control_escaped(options.input_name) + ": " + packed.error() +
                                      "; nothing was sent. Correct the command file and run again.");
    }
    write_stdout(packed.error());
    return report(kExitFailure, "the command file " + control_escaped(options.input_name) +
                                    " has problems (above); nothing was sent. Correct them and run again.");
  }
  write_stdout(packed->warnings);
  // Without this stop an empty list would pass through the later stages, and a dry run would
  // report 0 of 0 mails written and succeed.
  if (packed->messages.empty()) {
    return report(kExitFailure, "the command file " + control_escaped(options.input_name) +
                                    " holds no command; nothing was sent. Give the file that holds the commands.");
  }
  if (!options.unchecked) {
    write_stdout(fmt::format("checked {}: {} command{} passed the float's interpreter, {} message{}\n",
                             control_escaped(options.input_name), packed->command_count,
                             packed->command_count == 1 ? "" : "s", packed->messages.size(),
                             packed->messages.size() == 1 ? "" : "s"));
  }

  auto mails = compose_run_mails(*settings, *packed, options.input_name, options.output_name, !options.unchecked);
  if (!mails) return report(mails.error().status, mails.error().text);
  // Tested before the server and the directory, so --arrived sends nothing even when the settings
  // name a server.
  if (options.arrived) return record_arrived_mails(*settings, *mails);
  // Relies on settle_run: with no server, eml_dir must be set, as it is dereferenced here
  // unchecked.
  if (!settings->smtp) return write_eml_files(*settings->eml_dir, *mails);
  // The copies of a sending run are written as each mail goes; their
  // directory must be there before the first.
  if (settings->eml_dir) {
    // The error_code form reports failure without throwing, and a directory that already exists is
    // no error.
    std::error_code made;
    std::filesystem::create_directories(*settings->eml_dir, made);
    if (made) {
      return report(kExitUsage, "cannot make the directory " + control_escaped(settings->eml_dir->string()) +
                                    " for the copies of the mails: " + IoError::os(made.value()).text() +
                                    "; nothing was sent. Give --eml a directory you can write.");
    }
  }
  return send_mails(*settings, options, *mails);
}

}  // namespace sondrel::mail
