// Ctrl-C between mails: the signal is noted and the run stops before the
// next mail, so that the mail under way is either accepted and journaled
// or not sent at all.
#pragma once

namespace sondrel::mail {

// From now on SIGINT, SIGTERM and SIGHUP are noted instead of ending the
// process.
void note_interruptions();

// Whether one of them has arrived.
bool interrupted();

}  // namespace sondrel::mail
