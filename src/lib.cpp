#include "lib.hpp"

#include <algorithm>

#include "fatal_stop.hpp"
#include "process_command.hpp"
#include "standard_streams.hpp"
#include "styling.hpp"
#include "text_file.hpp"
#include "unicode.hpp"

namespace sondrel {
namespace {

bool is_comment(std::string_view line) {
  const char first = line.front();
  return first == '=' || first == '!' || first == '/' || first == ';';
}

// Writes `prefix`, `text` and a line feed in one call to the stream; the
// line's buffer is kept from call to call, so a verdict costs no allocation.
void print_line(std::string_view prefix, std::string_view text) {
  static std::string line;
  line.assign(prefix).append(text).push_back('\n');
  write_stdout(line);
}

void print_verdict(std::string_view command, status_t status, bool colour) {
  const bool deprecated = status == STATUS_COMMAND_DEPRECATED;
  if (colour) {
    print_line("", styled(command, deprecated ? Style::yellow : Style::green));
  } else {
    print_line(deprecated ? "Verified [DEPRECATED] " : "Verified ", command);
  }
}

}  // namespace

std::vector<std::string> command_lines(std::string_view text) {
  std::vector<std::string> commands;
  // One slot per line: growing a list of a million commands step by step
  // would move every command many times and touch twice the memory.
  commands.reserve(static_cast<std::size_t>(std::ranges::count(text, '\n')) + 1);
  for_each_line(text, [&](std::string_view line) {
    if (line.empty() || is_comment(line)) return;
    commands.emplace_back(trim_white_space(line));
  });
  return commands;
}

std::expected<std::vector<std::string>, IoError> verify_cmd_file(const std::string& path, bool colour) {
  auto text = read_utf8_file(path);
  if (!text) {
    if (text.error().open_failed) fatal_stop("failed to open file", text.error().error.text());
    return std::unexpected(std::move(text.error().error));
  }
  std::vector<std::string> commands = command_lines(*text);
  text->clear();
  text->shrink_to_fit();

  for (const std::string& command : commands) {
    // c_str() is the command's bytes followed by one NUL, as the
    // interpreter takes a line; it stops at the first NUL inside.
    const status_t status = vartle::process_command(reinterpret_cast<const unsigned char*>(command.c_str()));
    if (status != STATUS_OK && status != STATUS_COMMAND_DEPRECATED) {
      return std::unexpected(
          IoError::message("Invalid Command: " + (colour ? styled(command, Style::red) : command)));
    }
    print_verdict(command, status, colour);
  }
  return commands;
}

}  // namespace sondrel
