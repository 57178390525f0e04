// The command file verifier: checks every command of a command file with the
// float's own console command interpreter.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "io_error.hpp"

namespace sondrel {

// The commands of a command file's text, in file order: lines that are
// empty or begin with "=", "!", "/" or ";" are dropped, and white space is
// trimmed from both ends of the others. A line of white space only gives an
// empty command, which stays.
std::vector<std::string> command_lines(std::string_view text);

// Hands each command of `text`, a command file's valid UTF-8 text, to the
// interpreter and prints a verdict line for each accepted one ("Verified ",
// or "Verified [DEPRECATED] ", and the command; with `colour` the bare
// command in green or yellow). The first rejected command ends the check
// with the error "Invalid Command: " and the command (in red with
// `colour`). Each piece is read where it stands in `text`, ended for the
// interpreter by a NUL written after it and then put back, so `text` is as
// it was when this returns and a command is never copied.
std::expected<void, IoError> verify_command_text(std::string& text, bool colour);

// Reads the command file at `path`, hands each command to the interpreter,
// and prints a verdict line for each accepted one ("Verified ", or
// "Verified [DEPRECATED] ", and the command; with `colour` the bare command
// in green or yellow). Returns the command list when every command was
// accepted; the first rejected command ends the check with the error
// "Invalid Command: " and the command (in red with `colour`).
// A file that cannot be opened fails with the reader's error, marked as the
// fatal stop "failed to open file".
std::expected<std::vector<std::string>, IoError> verify_cmd_file(const std::string& path, bool colour);

// The same for a command file's bytes already in memory, as the file would
// hold them: bytes that are not UTF-8 fail as reading such a file does.
std::expected<std::vector<std::string>, IoError> verify_cmd_bytes(std::string_view bytes, bool colour);

}  // namespace sondrel
