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

// verify_command_text, and how many commands `text` holds.
std::expected<std::size_t, IoError> verify_and_count(std::string& text, bool colour) {
  std::optional<IoError> rejected;
  std::size_t count = 0;
  for_each_command(text, [&](std::string_view command) {
    ++count;
    // A plain command is one piece and its verdict shows it as it is:
    // nearly every command is one, and is checked and shown without a
    // second look at its bytes.
    const bool plain = is_plain_command(command);
    const status_t status = plain ? check_piece_in_place(text, command) : check_command_in_place(text, command);
    if (!is_accepted(status)) {
      rejected = IoError::message(verdict_text(command, status, colour));
      return false;  // the first rejected command ends the check
    }
    if (plain && status == STATUS_OK && !colour) {
      write_stdout_line("Verified ", command);
    } else {
      print_verdict(command, status, colour);
    }
    return true;
  });
  if (rejected) return std::unexpected(std::move(*rejected));
  return count;
}

// The command list of `text` once every command has passed. The list is
// built only then: a run that ends at a rejected command never holds it.
std::expected<std::vector<std::string>, IoError> verified_commands(std::string& text, bool colour) {
  auto count = verify_and_count(text, colour);
  if (!count) return std::unexpected(std::move(count.error()));
  return collect_commands(text, *count);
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

std::expected<void, IoError> verify_command_text(std::string& text, bool colour) {
  auto count = verify_and_count(text, colour);
  if (!count) return std::unexpected(std::move(count.error()));
  return {};
}

std::expected<std::vector<std::string>, IoError> verify_cmd_file(const std::string& path, bool colour) {
  auto text = read_command_file(path);
  if (!text) return std::unexpected(std::move(text.error()));
  return verified_commands(*text, colour);
}

std::expected<std::vector<std::string>, IoError> verify_cmd_bytes(std::string_view bytes, bool colour) {
  if (auto utf8 = require_command_text(bytes); !utf8) return std::unexpected(std::move(utf8.error()));
  std::string text(bytes);
  return verified_commands(text, colour);
}

}  // namespace sondrel
