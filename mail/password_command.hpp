// The password from the floats file's password-command: the command runs
// under /bin/sh with standard input from /dev/null and its standard error
// left to the user's terminal; its standard output, less the line ends at
// its end, is the password. The password is never printed.
#pragma once

#include <expected>
#include <string>

namespace sondrel::mail {

// The password `command` prints, or why there is none: the command could
// not be started, ended with a non-zero status or a signal, or printed
// nothing.
std::expected<std::string, std::string> run_password_command(const std::string& command);

}  // namespace sondrel::mail
