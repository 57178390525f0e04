#include "lib.hpp"

#include <optional>

#include "command_check.hpp"
#include "command_file_lines.hpp"
#include "standard_streams.hpp"
#include "verdict.hpp"

namespace sondrel {
namespace {

// Writes the verdict line in one call to the stream; the line's buffer is
// kept from call to call, so a verdict costs no allocation.
void print_verdict(std::string_view command, status_t status, bool colour) {
  static std::string line;
  line.clear();
  append_verdict(line, command, status, colour);
  line.push_back('\n');
  write_stdout(line);
}

// The commands of `text`, of which there are `count`, in one list reserved
// at its full size: growing a list of a million commands step by step would
// move every command many times and touch twice the memory.
std::vector<std::string> collect_commands(std::string_view text, std::size_t count) {
  std::vector<std::string> commands;
  commands.reserve(count);
  for_each_command(text, [&](std::string_view command) {
    commands.emplace_back(command);
    return true;
  });
  return commands;
}

// Checks every command of `text` (valid UTF-8), printing the verdicts.
std::expected<std::vector<std::string>, IoError> verify_commands(std::string_view text, bool colour) {
  // Each command is checked straight from the file's text, and the command
  // list is built only once every command has passed: a run that ends at a
  // rejected command never holds the list, which takes several times the
  // memory of the text.
  std::optional<IoError> rejected;
  std::size_t count = 0;  // of the commands checked, which size the list
  for_each_command(text, [&](std::string_view command) {
    ++count;
    const status_t status = check_command(command);
    if (!is_accepted(status)) {
      rejected = IoError::message(verdict_text(command, status, colour));
      return false;  // the first rejected command ends the check
    }
    print_verdict(command, status, colour);
    return true;
  });
  if (rejected) return std::unexpected(std::move(*rejected));
  return collect_commands(text, count);
}

}  // namespace

std::vector<std::string> command_lines(std::string_view text) {
  // Counting commands, not line breaks, keeps a file of blank or comment
  // lines from reserving room for commands it lacks.
  std::size_t count = 0;
  for_each_command(text, [&](std::string_view) {
    ++count;
    return true;
  });
  return collect_commands(text, count);
}

std::expected<std::vector<std::string>, IoError> verify_cmd_file(const std::string& path, bool colour) {
  auto text = read_command_file(path);
  if (!text) return std::unexpected(std::move(text.error()));
  return verify_commands(*text, colour);
}

std::expected<std::vector<std::string>, IoError> verify_cmd_bytes(std::string_view bytes, bool colour) {
  if (auto utf8 = require_command_text(bytes); !utf8) return std::unexpected(std::move(utf8.error()));
  return verify_commands(bytes, colour);
}

}  // namespace sondrel
