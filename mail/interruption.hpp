// Ctrl-C (SIGINT), SIGTERM and SIGHUP during a run: the signal is noted,
// and the connection to the server, if one is open, is cut at once, so
// that whatever the run waits for ends now and the run stops with its
// report: the mail under way is then either not sent or of unknown fate,
// and the journal says which.
#pragma once

namespace sondrel::mail {

// From now on SIGINT, SIGTERM and SIGHUP are noted instead of ending the
// process.
void note_interruptions();

// Whether one of them has arrived.
bool interrupted();

// The socket that an interruption shuts down (-1: none). Set as the
// connection is made and cleared before it is closed.
void set_connection_to_cut(int fd);

// Shuts the connection down now, so that nothing more waits on it.
void cut_connection();

}  // namespace sondrel::mail
