// Sending a run's mails: the journal, the question, the session, and the
// report of what went.
#pragma once

#include <vector>

#include "mail_options.hpp"
#include "outgoing_mail.hpp"
#include "run_settings.hpp"

namespace sondrel::mail {

// Sends every mail the journal does not hold yet (every one with
// --resend), in order, after asking on a terminal (unless --yes), and
// records each accepted one in the journal before the next. Returns the
// exit status: 0 when every mail went, 1 when one did not, 2 when nothing
// could be tried (no terminal to ask on, no journal, no password).
int send_mails(const RunSettings& settings, const MailOptions& options, const std::vector<OutgoingMail>& mails);

// Records in the journal, as arrived, each of `mails` that it holds as
// maybe arrived, on the operator's word that the gateway has it; sends
// nothing. Returns the exit status: 0 when the journal holds them (also
// when none was held), 1 when it could not be written, 2 when it could not
// be opened.
int record_arrived_mails(const RunSettings& settings, const std::vector<OutgoingMail>& mails);

// "F0123 (490154203237518)", or the modem ID alone for a float given by it.
std::string float_label(const Recipient& recipient);

}  // namespace sondrel::mail
