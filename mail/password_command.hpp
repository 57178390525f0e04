// The password from the floats file's password-command: the command runs
// under /bin/sh in a process group of its own, with standard input from
// /dev/null and its standard error left to the user's terminal; its
// standard output, less the line ends at its end, is the password. The
// password is never printed.
#pragma once

#include <expected>
#include <string>

namespace sondrel::mail {

// The password `command` prints, or why there is none: the command could
// not be started, ended with a non-zero status or a signal, printed
// nothing, did not end within `timeout_seconds`, or the run was
// interrupted. A command that does not end in time, or whose run is
// interrupted, is ended with everything it started (SIGTERM, then SIGKILL
// a second later). Once the command has ended, its output is what it
// wrote until then, even when something it started in the background
// still holds the output open.
std::expected<std::string, std::string> run_password_command(const std::string& command, long timeout_seconds);

}  // namespace sondrel::mail
