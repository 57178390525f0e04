// The lines of a command file as the checked road sees them: the comment
// rule and the trimming, shared by every front end that reads commands.
#pragma once

#include <cstddef>
#include <string_view>

#include "text_file.hpp"
#include "unicode.hpp"

namespace sondrel {

// True for a non-empty line the checked road skips as a comment: one that
// begins with "=", "!", "/" or ";".
constexpr bool is_comment_line(std::string_view line) {
  const char first = line.front();
  return first == '=' || first == '!' || first == '/' || first == ';';
}

// One line of a command file.
struct CommandFileLine {
  std::size_t number;        // 1 for the first line
  std::string_view line;     // without its line feed and one carriage return at its end
  bool is_command;           // false for an empty line and a comment line
  std::string_view command;  // for a command line, the line trimmed of white space at both ends
};

// Calls `on_line(const CommandFileLine&)` for each line of `text`, in file
// order (lines as for_each_line splits them). The walk stops when
// `on_line` returns false.
template <typename OnLine>
void for_each_command_file_line(std::string_view text, OnLine&& on_line) {
  std::size_t number = 0;
  for_each_line(text, [&](std::string_view line) {
    ++number;
    if (line.empty() || is_comment_line(line))
      return static_cast<bool>(on_line(CommandFileLine{number, line, false, {}}));
    return static_cast<bool>(on_line(CommandFileLine{number, line, true, trim_white_space(line)}));
  });
}

// Calls `on_command(std::string_view)` with each command of `text`, in file
// order: lines that are empty or comments are dropped, the others trimmed.
// The walk stops when `on_command` returns false.
template <typename OnCommand>
void for_each_command(std::string_view text, OnCommand&& on_command) {
  for_each_command_file_line(text,
                             [&](const CommandFileLine& line) { return !line.is_command || on_command(line.command); });
}

}  // namespace sondrel
