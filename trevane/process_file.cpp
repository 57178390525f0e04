#include "process_file.hpp"

#include <optional>
#include <span>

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

// Calls `on_command` with each command of `text` on this road, in file
// order, until it returns false.
template <typename OnCommand>
void for_each_unchecked_command(std::string_view text, OnCommand&& on_command) {
  sondrel::for_each_line(text, [&](std::string_view line) {
    if (line.empty() || is_unchecked_comment(line)) return true;
    return on_command(line);
  });
}

// The packing's source of commands: those of `text` on this road.
auto commands_of(std::string_view text) {
  return [text](auto&& take) { for_each_unchecked_command(text, take); };
}

// What the first walk over `text` finds: the fault of the earliest batch
// that cannot be one message, or else how many messages the text makes.
struct BatchSurvey {
  std::optional<ProcessingError> fault;
  std::size_t messages = 0;
};

BatchSurvey survey_batches(std::string_view text) {
  BatchSurvey survey;
  survey.fault =
      pack_messages(commands_of(text), [&](std::span<const std::string_view>, std::span<const std::uint8_t>) {
        ++survey.messages;
        return true;
      });
  return survey;
}

// Makes each message of `text` in turn and writes it to its file before
// the next one is made. Every batch must be sound.
std::expected<void, IoError> write_batches(std::string_view text, const std::string& output_name) {
  std::size_t index = 0;
  std::optional<IoError> failure;
  pack_messages(commands_of(text), [&](std::span<const std::string_view>, std::span<const std::uint8_t> bytes) {
    const std::string path = sondrel::sbd_file_name(output_name, index++);
    auto written = sondrel::write_sbd_file(path, bytes);
    if (!written) failure = written.error().error.about(path);
    return !failure;
  });
  if (failure) return std::unexpected(std::move(*failure));
  return {};
}

}  // namespace

std::string_view unchecked_fault_text(ProcessingError error) {
  if (error == ProcessingError::InputTooLarge) return "input too large, consider splitting into multiple files";
  return text(error);
}

std::vector<std::string> unchecked_command_lines(std::string_view text) {
  std::vector<std::string> commands;
  for_each_unchecked_command(text, [&](std::string_view line) {
    commands.emplace_back(line);
    return true;
  });
  return commands;
}

std::expected<void, IoError> process_file(const std::string& input_path, const std::string& output_name) {
  auto text = sondrel::read_command_file(input_path);
  if (!text) {
    // A failure of the system names the file; the UTF-8 message does not,
    // and a file that could not be opened is named already.
    const IoError& error = text.error();
    const bool named = error.error_number() == 0 || !error.fatal_stop_words().empty();
    return std::unexpected(named ? error : error.about(input_path));
  }
  // The text is read once and walked twice: first every batch is judged, so
  // that no file is written unless every message can be made; then each
  // message is made and written in turn. Only the text and one message are
  // held, never the list of commands or of messages.
  const BatchSurvey survey = survey_batches(*text);
  if (survey.fault) return std::unexpected(IoError::message(std::string(unchecked_fault_text(*survey.fault))));
  if (auto spared = sondrel::check_input_is_spared(input_path, output_name, survey.messages); !spared) {
    return std::unexpected(std::move(spared.error()));
  }
  return write_batches(*text, output_name);
}

}  // namespace trevane
