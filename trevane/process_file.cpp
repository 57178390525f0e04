#include "process_file.hpp"

#include "batching.hpp"
#include "input_guard.hpp"
#include "sbd_file.hpp"
#include "text_file.hpp"

namespace trevane {
namespace {

using sondrel::IoError;

bool is_unchecked_comment(std::string_view line) {
  const char first = line.front();
  return first == '!' || first == '/' || first == ';';
}

IoError conversion_error(ProcessingError error) {
  switch (error) {
    case ProcessingError::InvalidAscii:
      return IoError::message("invalid ascii");
    case ProcessingError::InputTooLarge:
      return IoError::message("input too large, consider splitting into multiple files");
  }
  return IoError::message(std::string(text(error)));
}

}  // namespace

std::vector<std::string> unchecked_command_lines(std::string_view text) {
  std::vector<std::string> commands;
  sondrel::for_each_line(text, [&](std::string_view line) {
    if (line.empty() || is_unchecked_comment(line)) return;
    commands.emplace_back(line);
  });
  return commands;
}

std::expected<void, IoError> process_file(const std::string& input_path, const std::string& output_name) {
  auto text = sondrel::read_command_file(input_path);
  if (!text) {
    // A failure of the system names the file; the UTF-8 message does not.
    const IoError& error = text.error();
    return std::unexpected(error.error_number() != 0 ? error.about(input_path) : error);
  }
  std::vector<std::string> commands = unchecked_command_lines(*text);
  *text = std::string();

  auto messages = cmd_strings_to_xmsgs(std::move(commands));
  if (!messages) return std::unexpected(conversion_error(messages.error()));

  if (auto spared = sondrel::check_input_is_spared(input_path, output_name, messages->size()); !spared) {
    return std::unexpected(std::move(spared.error()));
  }
  for (std::size_t index = 0; index < messages->size(); ++index) {
    const std::string path = sondrel::sbd_file_name(output_name, index);
    auto written = sondrel::write_sbd_file(path, (*messages)[index]);
    if (!written) return std::unexpected(written.error().error.about(path));
  }
  return {};
}

}  // namespace trevane
