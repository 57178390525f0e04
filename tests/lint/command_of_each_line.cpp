// The trimmed command of each line of a command file, as the checked road
// reads it, for the end-to-end tests (kept apart from them: their function
// sondrel() would hide the namespace).
#include "command_of_each_line.hpp"

#include "command_file_lines.hpp"

std::vector<std::string> command_of_each_line(const std::string& content) {
  std::vector<std::string> commands(1);
  sondrel::for_each_command_file_line(content, [&](const sondrel::CommandFileLine& line) {
    commands.emplace_back(line.command);
    return true;
  });
  return commands;
}
