#include "sbd_generation.hpp"

#include "batching.hpp"
#include "command_file_lines.hpp"
#include "input_guard.hpp"
#include "message_echo.hpp"
#include "process_file.hpp"
#include "sbd_file.hpp"
#include "standard_streams.hpp"
#include "styling.hpp"

namespace sondrel {
namespace {

void print_line(std::string text) {
  text.push_back('\n');
  write_stdout(text);
}

}  // namespace

std::expected<void, IoError> generate_checked(std::string_view text, const std::string& input_name,
                                              const std::string& output_name) {
  // From here on every SBD file is written, whatever becomes of standard
  // output: a set of files cut short would sit beside the higher-numbered
  // files of an earlier run as one mixed set.
  outlive_standard_output_reader();
  // The commands are batched straight from the text: the messages are all
  // that is held beside it.
  auto messages = trevane::encode_commands([&](auto&& add) { for_each_command(text, add); });
  if (!messages) return std::unexpected(IoError::message(std::string(trevane::text(messages.error()))));

  // Every message is made before the first file is written.
  print_line(render_message_list(*messages));
  if (auto spared = check_input_is_spared(input_name, output_name, messages->size()); !spared) {
    return std::unexpected(spared.error().as_fatal_stop("Open failed"));
  }
  for (std::size_t index = 0; index < messages->size(); ++index) {
    auto written = write_announced_sbd_file(output_name, index, (*messages)[index]);
    if (!written) return written;
  }
  return {};
}

std::expected<void, IoError> generate_unchecked(const std::string& input_name, const std::string& output_name) {
  outlive_standard_output_reader();
  print_line(styled("No Syntax Checking.", Style::bold));
  print_line(styled("Generating SBD from the input file.", Style::bold));
  return trevane::process_file(input_name, output_name);
}

}  // namespace sondrel
