/*
 * Sends the mails of a run one after another and keeps the journal in step with them. send_mails
 * opens the journal first, drops the mails it already holds, asks for a yes, fetches the password
 * and only then sets up the SMTP session. In the loop each accepted mail is journaled before the
 * next is sent, and any failure ends the run with stop_report, which states the fate of each mail.
 * That order lets a repeated run pick up where the last one stopped.
 */
#include "sending.hpp"

#include <cstdio>
#include <optional>

#include <unistd.h>

#include <fmt/core.h>

#include "byte_escape.hpp"
#include "fatal_stop.hpp"
#include "interruption.hpp"
#include "journal.hpp"
#include "password_command.hpp"
#include "smtp_session.hpp"
#include "standard_streams.hpp"

namespace sondrel::mail {
namespace {

void report_error(std::string_view text) { write_stderr("sondrel-mail: " + std::string(text) + "\n"); }

std::string mail_label(const OutgoingMail& mail) {
  return mail.attachment_name + " to " + float_label(*mail.recipient);
}

// What the run will send, for the question.
std::string send_listing(const RunSettings& settings, const std::vector<const OutgoingMail*>& mails) {
  std::string text;
  const Recipient* current = nullptr;
  for (const OutgoingMail* mail : mails) {
    // Compares addresses, not contents: a heading is written whenever the recipient object changes
    // from one mail to the next. Mails for one float must therefore stand together, or its heading
    // appears again.
    if (mail->recipient != current) {
      current = mail->recipient;
      text += "float " + float_label(*current) + (current->note.empty() ? "" : ": " + control_escaped(current->note)) +
              "\n";
    }
    text += fmt::format("  {}, {} bytes:\n", mail->attachment_name, mail->message->bytes.size());
    for (const std::string& command : mail->message->commands) text += "    " + control_escaped(command) + "\n";
  }
  // Dereferences settings.smtp without a test, so the run must have been settled with a server.
  text += fmt::format("to {} from {} through {}{}\n", settings.to, settings.from, control_escaped(*settings.smtp),
                      settings.user ? " as " + control_escaped(*settings.user) : "");
  return text;
}

// Asks on the terminal; true for "y" or "yes".
bool confirmed(std::size_t count) {
  write_stdout(fmt::format("Send {} mail{}? [y/N] ", count, count == 1 ? "" : "s"));
  // The question does not end in a newline, so without a flush it could stay in the buffer while
  // fgets waits.
  flush_stdout();
  char answer[16] = {};
  // End of input or a read error counts as no.
  if (std::fgets(answer, sizeof answer, stdin) == nullptr) return false;
  const std::string_view text(answer);
  // The newline is part of the comparison. A longer line fills the buffer without matching, and a
  // "y" cut off by end of input is a no as well, as is a bare Enter.
  return text == "y\n" || text == "Y\n" || text == "yes\n" || text == "Yes\n";
}

// The report of a run that stopped part way: what went, what did not, and
// what to do.
// `current` is what became of the mail numbered `sent`, the one under way.
enum class Current { not_sent, maybe_arrived, arrived_not_journaled };

// `sent` is both the number of journaled mails and the index of the one under way. With four mails
// and `sent` 2, mails 0 and 1 are "sent and journaled", mail 2 gets its state from `current`, and
// mail 3 is "not sent".
std::string stop_report(const std::string& reason, const std::vector<const OutgoingMail*>& mails, std::size_t sent,
                        const std::filesystem::path& journal_path, Current current) {
  std::string text = "sondrel-mail: stopped: " + reason + "\n";
  const bool may_have_arrived = current != Current::not_sent;
  for (std::size_t i = 0; i < mails.size(); ++i) {
    const char* state = i < sent                                   ? "sent and journaled"
                        : i > sent || current == Current::not_sent ? "not sent"
                        : current == Current::maybe_arrived        ? "maybe arrived, not journaled"
                                                                   : "arrived, not journaled";
    text += fmt::format("  {}: {}\n", state, mail_label(*mails[i]));
  }
  // The count leaves out the mail under way even if it arrived, because it stands for what the
  // journal holds.
  text += fmt::format("sent {} of {} mails; the journal {} holds every mail sent. ", sent, mails.size(),
                      control_escaped(journal_path.string()));
  text += may_have_arrived ? "The mail not journaled goes again if the same command is run again, and then only "
                             "the mails not sent; check with the gateway whether it came through first.\n"
                           : "Run the same command again to send only the mails not sent.\n";
  return text;
}

}  // namespace

std::string float_label(const Recipient& recipient) {
  if (recipient.float_name == "-") return recipient.modem;
  return control_escaped(recipient.float_name) + " (" + recipient.modem + ")";
}

int send_mails(const RunSettings& settings, const MailOptions& options, const std::vector<OutgoingMail>& mails) {
  const auto journal_path = default_journal_path();
  if (!journal_path) {
    report_error("no place for the journal of sent mails; set HOME or XDG_STATE_HOME");
    return kExitUsage;
  }
  // Opened before the question and the password command, so that a locked or unusable journal
  // stops the run before the user is asked for anything.
  auto journal = Journal::open(*journal_path);
  if (!journal) {
    // A lock held by another run passes with time and gives kExitFailure; other open failures need
    // something put right and give kExitUsage.
    if (journal.error().failure == Journal::OpenFailure::locked) {
      report_error("another sondrel-mail run is sending (the journal " + control_escaped(journal_path->string()) +
                   " is locked); nothing was sent. Wait for that run to end, then run this command again.");
      return kExitFailure;
    }
    report_error("cannot open the journal of sent mails: " + journal.error().error.text() +
                 "; nothing was sent. Check that the directory can be written.");
    return kExitUsage;
  }

  std::vector<const OutgoingMail*> to_send;
  for (const OutgoingMail& mail : mails) {
    // The lookup uses modem ID, attachment name and digest together. An attachment whose content
    // has changed has another digest and is sent, while renaming a float in the floats file does
    // not make its mails new.
    const JournalEntry* sent = journal->find(mail.recipient->modem, mail.attachment_name, mail.sha256);
    if (sent != nullptr && !options.resend) {
      write_stdout("skipped " + mail_label(mail) + ": sent " + control_escaped(sent->time) + " (journal)\n");
    } else {
      // Holds pointers into `mails`, which must stay unchanged until this function returns.
      to_send.push_back(&mail);
    }
  }
  if (to_send.empty()) {
    write_stdout(fmt::format("nothing to send: the journal holds all {} mails as sent; --resend sends them again\n",
                             mails.size()));
    return kExitSuccess;
  }

  if (!options.yes) {
    // Tested before anything is listed, so a script without --yes gets an explanation instead of a
    // question answered by whatever its input holds.
    if (::isatty(STDIN_FILENO) == 0) {
      report_error(
          "not sending without a yes: standard input is not a terminal to ask on; look at the mails with "
          "--eml DIR first, then add --yes to send from a script");
      return kExitUsage;
    }
    write_stdout(send_listing(settings, to_send));
    if (!confirmed(to_send.size())) {
      report_error("nothing was sent: not confirmed. Run the command again and answer y to send.");
      return kExitFailure;
    }
  }

  // The values are matched to SmtpSettings by position, so a change to the order of its members
  // must be made here too. The std::nullopt is the password, filled in below.
  SmtpSettings smtp{*settings.smtp, options.plain,           options.cacert, settings.user,
                    std::nullopt,   options.timeout_seconds, options.verbose};
  // Runs only once there is something to send and the user has agreed; a failure here comes before
  // any connection is made.
  if (settings.password_command) {
    auto password = run_password_command(*settings.password_command);
    if (!password) {
      report_error("nothing was sent: " + password.error());
      return kExitUsage;
    }
    smtp.password = std::move(*password);
  }
  // Constructing the session does not connect; the first send does.
  SmtpSession session(std::move(smtp));
  // A reader of standard output that goes away must not end the run
  // between a mail's acceptance and its entry in the journal.
  outlive_standard_output_reader();
  note_interruptions();
  const bool progress_shown = ::isatty(STDOUT_FILENO) != 0;  // each mail's line as it is sent
  for (std::size_t i = 0; i < to_send.size(); ++i) {
    const OutgoingMail& mail = *to_send[i];
    // Looked at only before a mail is begun, so an interruption noted during a send takes effect
    // after that mail has been journaled. Mail `i` has not been started, hence not_sent.
    if (interrupted()) {
      write_stderr(stop_report("interrupted", to_send, i, *journal_path, Current::not_sent));
      return kExitFailure;
    }
    auto reply = session.send(settings.from, settings.to, mail.bytes);
    if (!reply) {
      // The session's may_have_arrived decides the advice: a mail that may be with the gateway
      // must not be reported as plainly unsent, since a repeated run would send it again.
      write_stderr(stop_report(fmt::format("{}: {}", mail_label(mail), reply.error().reason), to_send, i, *journal_path,
                               reply.error().may_have_arrived ? Current::maybe_arrived : Current::not_sent));
      return kExitFailure;
    }
    // Recording comes after acceptance. If the process dies between the two, the mail is sent
    // twice on the next run; the opposite order could lose it unnoticed.
    auto recorded = journal->record({journal_time_now(), mail.recipient->float_name, mail.recipient->modem,
                                     mail.attachment_name, mail.sha256, *reply});
    // The run stops here even though the server works, because further mails could go unrecorded
    // in the same way.
    if (!recorded) {
      write_stderr(stop_report(fmt::format("{} was accepted ({}) but could not be written to the journal: {}; free "
                                           "space there before running again, or that mail goes twice",
                                           mail_label(mail), *reply, recorded.error().text()),
                               to_send, i, *journal_path, Current::arrived_not_journaled));
      return kExitFailure;
    }
    write_stdout(fmt::format("sent {} of {}: {}: {}\n", i + 1, to_send.size(), mail_label(mail), *reply));
    // Flushed for each mail only on a terminal, where someone is watching; otherwise the output
    // stays buffered.
    if (progress_shown) flush_stdout();
  }
  write_stdout(fmt::format("sent {} of {} mails to {}\n", to_send.size(), to_send.size(), settings.to));
  if (options.verbose) {
    write_stderr(fmt::format("sondrel-mail: {} connection{} to the server\n", session.connections(),
                             session.connections() == 1 ? "" : "s"));
  }
  return kExitSuccess;
}

}  // namespace sondrel::mail
