/*
 * Sends a run's mails over SMTP and keeps a journal, so that a repeated command does not send the
 * same mail twice. send_mails opens the journal, sorts the mails by their fate in it, settles the
 * login, asks for confirmation and then sends in order, stopping at the first failure. Each mail
 * gets a "sending" line before its content goes and a "sent" line after the server accepts it; a
 * mail with only the first counts as maybe arrived and is held back until the operator decides.
 * record_arrived_mails enters that decision without sending anything.
 */
#include "sending.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <unistd.h>

#include <fmt/core.h>

#include "byte_escape.hpp"
#include "eml_files.hpp"
#include "interruption.hpp"
#include "journal.hpp"
#include "login.hpp"
#include "password_command.hpp"
#include "smtp_session.hpp"
#include "smtp_url.hpp"
#include "standard_streams.hpp"
#include "terminal_question.hpp"

namespace sondrel::mail {
namespace {

void report_error(std::string_view text) { write_stderr("sondrel-mail: " + std::string(text) + "\n"); }

std::string mail_label(const OutgoingMail& mail) {
  return mail.attachment_name + " to " + float_label(*mail.recipient);
}

// Only a count of 1 takes the singular, so 0 gives "0 mails".
std::string plural(std::size_t count, std::string_view one, std::string_view many) {
  return fmt::format("{} {}", count, count == 1 ? one : many);
}

// "2026-12-16T04:21:12Z to gateway@example.org through smtps://...": when
// and where the journal says a mail went; the time alone for a line that
// does not say where.
std::string where_and_when(const JournalEntry& entry) {
  if (entry.to.empty()) return control_escaped(entry.time);
  return control_escaped(entry.time) + " to " + control_escaped(entry.to) + " through " + control_escaped(entry.server);
}

// The mails of a run by what the journal knows of them.
struct RunPlan {
  // A mail that maybe arrived is in this list as well as in maybe_arrived, until settle_what_goes
  // decides on it.
  std::vector<const OutgoingMail*> to_send;  // in the run's order
  std::vector<const OutgoingMail*> maybe_arrived;
  // Runs parallel to maybe_arrived: the entry at i belongs to the mail at i, so the two must be
  // filled together.
  std::vector<const JournalEntry*> maybe_arrived_entries;  // their "sending" lines
  std::size_t already_sent = 0;
};

RunPlan plan_run(const Journal& journal, const RunSettings& settings, const MailOptions& options,
                 const std::vector<OutgoingMail>& mails) {
  RunPlan plan;
  for (const OutgoingMail& mail : mails) {
    // The fate is looked up by gateway, modem, attachment name and content hash. None of these
    // depends on the time or nonce of a run, so a mail composed afresh can still be matched with
    // its earlier line.
    const JournalFate fate = journal.fate(settings.to, mail.recipient->modem, mail.attachment_name, mail.sha256);
    // --resend passes by both tests, so every mail is planned as if the journal knew nothing of
    // it. Without it, one sent, one maybe arrived and one new mail give already_sent 1,
    // maybe_arrived 1 and to_send 2.
    if (fate.kind == JournalFate::sent && !options.resend) {
      write_stdout("skipped " + mail_label(mail) + ": sent " + where_and_when(*fate.entry) + " (journal)\n");
      ++plan.already_sent;
      continue;
    }
    if (fate.kind == JournalFate::maybe_arrived && !options.resend) {
      // There is no continue here on purpose: the mail also goes into to_send below, which keeps
      // it in the run's order should it be sent again.
      plan.maybe_arrived.push_back(&mail);
      plan.maybe_arrived_entries.push_back(fate.entry);
    }
    plan.to_send.push_back(&mail);
  }
  return plan;
}

bool is_held(const RunPlan& plan, const OutgoingMail* mail) {
  // Compares addresses, not contents. That works because both lists of the plan point into the
  // same vector of mails, which must not be changed or copied in between.
  return std::find(plan.maybe_arrived.begin(), plan.maybe_arrived.end(), mail) != plan.maybe_arrived.end();
}

std::string maybe_arrived_lines(const RunPlan& plan) {
  std::string text;
  for (std::size_t i = 0; i < plan.maybe_arrived.size(); ++i) {
    text += "maybe arrived: check with the gateway: " + mail_label(*plan.maybe_arrived[i]) + " went out " +
            where_and_when(*plan.maybe_arrived_entries[i]) + " and no answer was recorded\n";
  }
  return text;
}

// What the run will send, for the question.
std::string send_listing(const RunSettings& settings, const std::vector<const OutgoingMail*>& mails) {
  std::string text;
  const Recipient* current = nullptr;
  for (const OutgoingMail* mail : mails) {
    // A heading is printed when the recipient changes, so the listing relies on each float's mails
    // standing together, as compose_run_mails puts them.
    if (mail->recipient != current) {
      current = mail->recipient;
      text += "float " + float_label(*current) + (current->note.empty() ? "" : ": " + control_escaped(current->note)) +
              "\n";
    }
    // The size is that of the SBD message, not of the mail around it.
    text += fmt::format("  {}, {} bytes:\n", mail->attachment_name, mail->message->bytes.size());
    for (const std::string& command : mail->message->commands) text += "    " + control_escaped(command) + "\n";
  }
  // Needs settings.smtp to be set, which holds for a run that sends.
  text += fmt::format("to {} from {} through {}{}\n", settings.to, settings.from, control_escaped(*settings.smtp),
                      settings.user ? " as " + control_escaped(*settings.user) : "");
  return text;
}

// Settles which of the mails that maybe arrived go again, and asks on the
// terminal unless --yes: the mails to send, or the exit status to end with.
std::expected<std::vector<const OutgoingMail*>, int> settle_what_goes(const RunSettings& settings,
                                                                      const MailOptions& options, RunPlan& plan) {
  bool resend_unknown = options.resend_unknown;
  // With --yes no terminal is opened even if there is one. Below, an empty terminal therefore
  // means that nothing may be asked, not that something failed.
  std::optional<TerminalQuestion> terminal = options.yes ? std::nullopt : TerminalQuestion::open();
  if (!options.yes) {
    if (!terminal) {
      report_error(
          "not sending without a yes: there is no terminal to ask on; look at the mails with --eml DIR first, then "
          "add --yes to send from a script");
      return std::unexpected(kExitUsage);
    }
    flush_stdout();  // what was written so far comes before the question
  }
  if (!plan.maybe_arrived.empty() && !resend_unknown) {
    const std::string lines = maybe_arrived_lines(plan);
    if (terminal) {
      terminal->show(lines);
      resend_unknown = terminal->ask(fmt::format("Send again the {} that maybe arrived? [y/N] ",
                                                 plural(plan.maybe_arrived.size(), "mail", "mails")));
    } else {
      // With --yes but without --resend-unknown, the doubtful mails are listed and stay held back;
      // --yes alone is not taken as leave to send them a second time.
      write_stdout(lines);
    }
  }
  std::vector<const OutgoingMail*> going;
  for (const OutgoingMail* mail : plan.to_send) {
    // If three mails are planned and one of them is held, a no to the question above leaves two
    // going, still in the run's order.
    if (resend_unknown || !is_held(plan, mail)) going.push_back(mail);
  }
  // The doubt is settled, so the list is emptied; otherwise held_back_report would report these
  // mails as not sent and the run would end as a failure.
  if (resend_unknown) plan.maybe_arrived.clear();
  // When every mail is held back there is nothing to confirm; the empty result goes to send_mails,
  // which reports it.
  if (terminal && !going.empty()) {
    terminal->show(send_listing(settings, going));
    if (!terminal->ask(fmt::format("Send {}? [y/N] ", plural(going.size(), "mail", "mails")))) {
      report_error("nothing was sent: not confirmed. Run the command again and answer y to send.");
      return std::unexpected(kExitFailure);
    }
  }
  return going;
}

// What became of the mail under way when a run stopped.
enum class Current { not_sent, maybe_arrived, arrived_held_as_maybe };

// Filled by position, so the order of the fields matters. A reason alone means that the mail under
// way was not sent and that running the command again helps.
struct Stop {
  std::string reason;
  Current current = Current::not_sent;
  bool retry_helps = true;  // the same command, run again unchanged, may send the rest
  bool temporary = false;   // ... after a while
};

// The report of a run that stopped part way: what went, what did not, and
// what to do. `sent` mails went before the one under way.
std::string stop_report(const Stop& stop, const std::vector<const OutgoingMail*>& mails, std::size_t sent,
                        const std::filesystem::path& journal_path) {
  std::string text = "sondrel-mail: stopped: " + stop.reason + "\n";
  for (std::size_t i = 0; i < mails.size(); ++i) {
    // Mails before index sent have gone, those after it have not, and the one at it is described
    // by stop.current. With three mails, sent 1 and maybe_arrived, the lines read sent, maybe
    // arrived, not sent.
    const char* state = i < sent                                        ? "sent and journaled"
                        : i > sent || stop.current == Current::not_sent ? "not sent"
                        : stop.current == Current::maybe_arrived        ? "maybe arrived, journaled as such"
                                                                        : "arrived, journaled as maybe arrived";
    text += fmt::format("  {}: {}\n", state, mail_label(*mails[i]));
  }
  const bool held = stop.current != Current::not_sent;
  // The count leaves out the mail under way even if it arrived, and the tail of the sentence
  // accounts for it: "sent 1 of 3 mails; the journal ... holds it and the one under way as maybe
  // arrived".
  text += fmt::format(
      "sent {} of {}; the journal {} holds {}{}.\n", sent, plural(mails.size(), "mail", "mails"),
      control_escaped(journal_path.string()),
      sent == 1   ? "it"
      : sent == 0 ? "none"
                  : "them",
      held ? (sent == 0 ? " sent and the one under way as maybe arrived" : " and the one under way as maybe arrived")
           : "");
  if (held) {
    text +=
        "The mail that maybe arrived is not sent again by the same command: check with the gateway, then give "
        "--arrived if it arrived or --resend-unknown to send it again. ";
  }
  // retry_helps is tested first, so temporary counts only when the same command can succeed
  // unchanged.
  text += !stop.retry_helps ? "Once that is put right, the same command sends only the mails not sent.\n"
          : stop.temporary  ? "Run the same command again later to send only the mails not sent.\n"
                            : "Run the same command again to send only the mails not sent.\n";
  return text;
}

JournalEntry journal_entry(JournalState state, const RunSettings& settings, const OutgoingMail& mail,
                           std::string reply) {
  // The values follow the order of JournalEntry's fields. settings.smtp must be set, as it is
  // dereferenced here.
  return {journal_time_now(),
          state,
          settings.to,
          *settings.smtp,
          mail.recipient->float_name,
          mail.recipient->modem,
          mail.attachment_name,
          mail.sha256,
          std::move(reply)};
}

// Sends `mails` in order, each recorded as going before its content goes
// and as accepted after; stops at the first that does not go.
int send_in_order(SmtpSession& session, Journal& journal, const RunSettings& settings,
                  const std::vector<const OutgoingMail*>& mails, const std::filesystem::path& journal_path) {
  const std::string journal_shown = control_escaped(journal_path.string());
  for (std::size_t i = 0; i < mails.size(); ++i) {
    const OutgoingMail& mail = *mails[i];
    // Looked at between mails, when none is under way, so exactly i mails have gone and the report
    // has no doubtful one.
    if (interrupted()) {
      write_stderr(stop_report({"interrupted"}, mails, i, journal_path));
      return kExitFailure;
    }
    bool content_went = false;
    // The callback writes the "sending" line before the content goes. If the run is killed after
    // that, the journal still shows that the mail may have arrived. When the line cannot be
    // written, the error returned here keeps the mail from being sent.
    auto reply = session.send(settings.from, settings.to, mail.bytes, [&]() -> std::expected<void, std::string> {
      auto recorded = journal.record_sending(journal_entry(JournalState::sending, settings, mail, {}));
      if (!recorded) {
        return std::unexpected(
            fmt::format("the journal {} could not be written ({}), so the mail was not sent; "
                        "free space there (or lift the file size limit)",
                        journal_shown, recorded.error().text()));
      }
      // Set only after the line is recorded, so true means that the journal has a "sending" line
      // which needs an answer.
      content_went = true;
      return {};
    });
    if (!reply) {
      const SmtpFailure& failure = reply.error();
      // A mail the server surely did not take is sent again by the next run.
      if (content_went && !failure.may_have_arrived) {
        (void)journal.record(journal_entry(JournalState::unsent, settings, mail, failure.reason));
      }
      // The session's reason is compared as text: exactly "interrupted" is shown without a mail
      // label, because the stop has nothing to do with that mail.
      Stop stop{failure.reason == "interrupted" ? failure.reason : mail_label(mail) + ": " + failure.reason,
                failure.may_have_arrived ? Current::maybe_arrived : Current::not_sent, failure.retry_helps,
                failure.temporary};
      write_stderr(stop_report(stop, mails, i, journal_path));
      return kExitFailure;
    }
    auto recorded = journal.record(journal_entry(JournalState::sent, settings, mail, *reply));
    if (!recorded) {
      // The server has the mail, but the journal has only its "sending" line, so the next run
      // would hold it as maybe arrived. The report says so, and passes i and not i + 1 because the
      // mail is not journaled as sent.
      Stop stop{fmt::format("{} was accepted ({}) but that could not be written to the journal {} ({}); free space "
                            "there (or lift the file size limit)",
                            mail_label(mail), *reply, journal_shown, recorded.error().text()),
                Current::arrived_held_as_maybe, false};
      write_stderr(stop_report(stop, mails, i, journal_path));
      return kExitFailure;
    }
    write_stdout(fmt::format("sent {} of {}: {}: {}\n", i + 1, mails.size(), mail_label(mail), *reply));
    if (settings.eml_dir) {
      auto copy = write_eml_file(*settings.eml_dir, mail);
      if (!copy) {
        Stop stop{fmt::format("{} went ({}), but its copy could not be written: {}; give --eml a directory you can "
                              "write",
                              mail_label(mail), *reply, copy.error().text()),
                  Current::not_sent, false};
        // This mail is both sent and journaled, so it counts: a failed copy of the first of three
        // mails reports 1 sent, and not_sent then describes the second.
        write_stderr(stop_report(stop, mails, i + 1, journal_path));
        return kExitFailure;
      }
      write_stdout("wrote " + control_escaped(copy->string()) + ": " + mail_label(mail) + "\n");
    }
    // The line is out once the journal holds the mail, even if the run is
    // killed next.
    flush_stdout();
  }
  // Reached only when every mail was accepted and recorded. A failed sync still ends the run as a
  // failure, because the journal may then lack what the next run depends on.
  if (auto synced = journal.sync(); !synced) {
    report_error(
        fmt::format("every mail went, but the journal {} could not be synced ({}); the next run may take "
                    "the last one as maybe arrived",
                    journal_shown, synced.error().text()));
    return kExitFailure;
  }
  return kExitSuccess;
}

std::expected<Journal, int> open_journal(const std::filesystem::path& path) {
  auto journal = Journal::open(path);
  // Each way to fail gets its own advice. A lock is a matter of waiting and gives kExitFailure;
  // the others need something put right first and give kExitUsage.
  if (journal) return std::move(*journal);
  switch (journal.error().failure) {
    case Journal::OpenFailure::locked:
      report_error("another sondrel-mail run is using the journal " + journal.error().reason +
                   " (sending, or waiting at its question); nothing was sent. Wait for that run to end, then run "
                   "this command again.");
      return std::unexpected(kExitFailure);
    case Journal::OpenFailure::not_a_file:
      report_error(journal.error().reason + "; nothing was sent");
      return std::unexpected(kExitUsage);
    case Journal::OpenFailure::system:
      break;
  }
  report_error("cannot use the journal of sent mails: " + journal.error().reason +
               "; nothing was sent. Check that the directory can be written.");
  return std::unexpected(kExitUsage);
}

// What the run left unsent because it maybe arrived; empty when nothing.
std::string held_back_report(const RunPlan& plan) {
  const std::size_t count = plan.maybe_arrived.size();
  if (count == 0) return {};
  const std::string_view them = count == 1 ? "it" : "them";
  return fmt::format(
      "{} maybe arrived and {} not sent again (above): check with the gateway, then give --arrived if "
      "{} arrived or --resend-unknown to send {} again",
      plural(count, "mail", "mails"), count == 1 ? "was" : "were", count == 1 ? "it" : "they", them);
}

// Sends the settled mails: the password from password-command, the
// session, and the mails in order. Returns the exit status.
int send_settled(const RunSettings& settings, const MailOptions& options, Login login, Journal& journal,
                 const std::vector<const OutgoingMail*>& going, const std::filesystem::path& journal_path) {
  // From here a signal stops the run with its report.
  note_interruptions();
  // The values follow the order of SmtpSettings' fields. The login is moved from, so it must not
  // be used after this.
  SmtpSettings smtp{
      *settings.smtp,          options.plain,  options.cacert, std::move(login.user), std::move(login.password),
      options.timeout_seconds, options.verbose};
  // The command runs only after the user has confirmed, and its password replaces the one from the
  // login. note_interruptions has to come first, since the wait for the command watches
  // interrupted().
  if (settings.password_command) {
    auto password = run_password_command(*settings.password_command, options.timeout_seconds);
    if (!password) {
      report_error("nothing was sent: " + password.error());
      // An interrupted command is a plain failure, while one that failed by itself is a usage
      // error, as the configured command needs attention.
      return interrupted() ? kExitFailure : kExitUsage;
    }
    smtp.password = std::move(*password);
  }
  SmtpSession session(std::move(smtp));
  // A reader of standard output that goes away must not end the run
  // between a mail's acceptance and its entry in the journal.
  outlive_standard_output_reader();
  const int status = send_in_order(session, journal, settings, going, journal_path);
  if (status != kExitSuccess) return status;
  write_stdout(fmt::format("sent {} of {} to {}\n", going.size(), plural(going.size(), "mail", "mails"), settings.to));
  if (options.verbose) {
    write_stderr(fmt::format("sondrel-mail: {} to the server\n",
                             plural(static_cast<std::size_t>(session.connections()), "connection", "connections")));
  }
  return kExitSuccess;
}

// The journal of sent mails at its default place, or the exit status to
// end with.
std::expected<std::pair<Journal, std::filesystem::path>, int> open_default_journal() {
  const auto journal_path = default_journal_path();
  if (!journal_path) {
    report_error("no place for the journal of sent mails; set HOME or XDG_STATE_HOME");
    return std::unexpected(kExitUsage);
  }
  auto journal = open_journal(*journal_path);
  if (!journal) return std::unexpected(journal.error());
  // The path goes along with the journal because the callers name it in their messages.
  return std::pair<Journal, std::filesystem::path>(std::move(*journal), *journal_path);
}

}  // namespace

int record_arrived_mails(const RunSettings& settings, const std::vector<OutgoingMail>& mails) {
  auto opened = open_default_journal();
  if (!opened) return opened.error();
  auto& [journal, journal_path] = *opened;
  const std::string journal_shown = control_escaped(journal_path.string());
  std::size_t recorded = 0;
  std::size_t sent = 0;
  for (const OutgoingMail& mail : mails) {
    const JournalFate fate = journal.fate(settings.to, mail.recipient->modem, mail.attachment_name, mail.sha256);
    // Already settled, by a server's answer or an earlier --arrived, so it is only counted. This
    // makes the command harmless to repeat.
    if (fate.kind == JournalFate::sent) {
      ++sent;
      continue;
    }
    // A mail that never went out cannot be declared arrived; it is left for the count of unsent
    // mails below.
    if (fate.kind != JournalFate::maybe_arrived) continue;
    // The "sent" line says where the mail went as its "sending" line did;
    // the reply field says whose word it rests on, as no server answered.
    const std::string went = where_and_when(*fate.entry);
    // A copy of the old line, so the gateway and server stay those the mail really went through
    // even if this run's settings name another server. Only the time, state and reply change.
    JournalEntry entry = *fate.entry;
    entry.time = journal_time_now();
    entry.state = JournalState::sent;
    entry.reply = "arrived, on the operator's word (--arrived)";
    if (auto written = journal.record(std::move(entry)); !written) {
      report_error(
          fmt::format("the journal {} could not be written ({}); {} recorded as arrived before it. Free "
                      "space there (or lift the file size limit) and run the same command again.",
                      journal_shown, written.error().text(), plural(recorded, "mail was", "mails were")));
      // Lines written before the failure stay in the journal, so running the command again goes on
      // with the rest.
      return kExitFailure;
    }
    ++recorded;
    write_stdout("recorded as arrived: " + mail_label(mail) + ", which went out " + went + "\n");
  }
  if (auto synced = journal.sync(); !synced) {
    report_error(
        fmt::format("the journal {} could not be synced ({}); the mails may still be held as maybe "
                    "arrived. Run the same command again.",
                    journal_shown, synced.error().text()));
    return kExitFailure;
  }
  // Each mail was recorded now, already sent, or neither: of five mails with one recorded and two
  // sent before, two are unsent.
  const std::size_t unsent = mails.size() - recorded - sent;
  std::string summary = recorded == 0 ? "nothing recorded: no mail of this run is held as maybe arrived"
                                      : fmt::format("recorded {} as arrived in the journal {}",
                                                    plural(recorded, "mail", "mails"), journal_shown);
  if (unsent > 0) {
    summary += fmt::format("; {} not sent yet: the same command without --arrived sends {}",
                           plural(unsent, "mail is", "mails are"), unsent == 1 ? "it" : "them");
  } else {
    summary += fmt::format("; the journal holds {} of this run as sent", mails.size() == 1 ? "the mail" : "every mail");
  }
  write_stdout(summary + "\n");
  return kExitSuccess;
}

std::string float_label(const Recipient& recipient) {
  if (recipient.float_name == "-") return recipient.modem;
  return control_escaped(recipient.float_name) + " (" + recipient.modem + ")";
}

int send_mails(const RunSettings& settings, const MailOptions& options, const std::vector<OutgoingMail>& mails) {
  // Tested before the journal is opened and anything is asked, so that nobody confirms a run that
  // cannot read its certificate file.
  if (options.cacert && ::access(options.cacert->c_str(), R_OK) != 0) {
    report_error("cannot read the --cacert file " + control_escaped(*options.cacert) + ": " +
                 std::string(std::strerror(errno)) + "; nothing was sent. Give --cacert a readable PEM file.");
    return kExitUsage;
  }
  // The journal stays open from the planning to the last mail. Another run is turned away
  // meanwhile, so the fates read here still hold when the sending starts.
  auto opened = open_default_journal();
  if (!opened) return opened.error();
  auto& [journal, journal_path] = *opened;

  RunPlan plan = plan_run(journal, settings, options, mails);
  // Mails that maybe arrived are in to_send too, so an empty list means that the journal holds
  // every mail as sent.
  if (plan.to_send.empty()) {
    write_stdout(fmt::format("nothing to send: the journal holds {} as sent; --resend sends them again\n",
                             mails.size() == 1 ? "the mail" : fmt::format("all {} mails", mails.size())));
    return kExitSuccess;
  }
  // The settings keep the URL only as text, so it is parsed again to give the login its host.
  auto url = parse_smtp_url(*settings.smtp);
  auto login = settle_login(settings, url ? url->host : std::string());
  if (!login) {
    report_error(login.error().text);
    return login.error().status;
  }
  auto going = settle_what_goes(settings, options, plan);
  if (!going) return going.error();
  // Must come after settle_what_goes, which empties the list of held mails when they are to go
  // again.
  const std::string held_back = held_back_report(plan);
  // There was something to send, so nothing going means that all of it was held back, and
  // held_back is not empty here.
  if (going->empty()) {
    report_error(held_back);
    return kExitFailure;
  }
  const int status = send_settled(settings, options, std::move(*login), journal, *going, journal_path);
  if (status != kExitSuccess) return status;
  // Everything confirmed has gone, but the run still ends as a failure, so that a script notices
  // the mails that wait for a decision.
  if (!held_back.empty()) {
    report_error(held_back);
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace sondrel::mail
