#include "message_inspection.hpp"

#include <string>
#include <string_view>

#include <fmt/core.h>

#include "byte_escape.hpp"
#include "counted.hpp"
#include "frame_check.hpp"
#include "frame_fault_text.hpp"
#include "command_check.hpp"
#include "io_error.hpp"
#include "report_lines.hpp"
#include "text_file.hpp"
#include "verdict.hpp"

namespace sondrel::inspect {
namespace {

// Each non-empty line of the interpreter's report, without its CR LF end;
// the empty line that closes every report says nothing.
void print_report(std::string_view report) {
  for_each_line(report, [](std::string_view line) {
    if (!line.empty()) print_line("report", control_escaped(line));
  });
}

// Prints the verdict line of the command numbered `number`, as sondrel
// shows it, and for a rejected one the interpreter's report; true when
// accepted. The command is judged as the checked road judges it.
bool inspect_command(std::size_t number, std::string_view command, bool colour, InspectionTally& tally) {
  const std::string key = fmt::format("command {}", number);
  ++tally.commands;
  std::string report;
  const auto status = check_command_captured(command, report);
  if (!status) {
    print_line(key, "not checked: " + IoError::os(status.error()).text());
    return false;
  }
  print_line(key, verdict_text(command, *status, colour));
  if (*status == STATUS_COMMAND_DEPRECATED) ++tally.deprecated;
  if (is_accepted(*status)) return true;
  ++tally.refused;
  // The float's interpreter never sees what follows a carriage return, so
  // it has nothing to say about such a command.
  if (holds_carriage_return(command)) {
    print_line("report", "a carriage return inside a command: the float drops what follows it");
  }
  print_report(report);
  return false;
}

}  // namespace

bool inspect_message(std::span<const std::uint8_t> message, bool colour, InspectionTally& tally) {
  print_line("size", counted(message.size(), "byte"));
  const auto fault = trevane::check_frame(message);
  print_line("frame", fault ? judged("unsound", Style::red, colour) + ": " + fault_text(*fault)
                            : judged("sound", Style::green, colour));
  if (!fault) ++tally.sound_messages;

  const auto payload = trevane::locate_payload(message);
  if (!payload) {
    print_line("payload", "not located");
    return false;
  }
  const auto commands = trevane::split_payload(*payload);
  print_line("payload", counted(payload->size(), "byte") + ", " + counted(commands.size(), "command"));
  bool all_accepted = true;
  for (std::size_t i = 0; i < commands.size(); ++i) all_accepted &= inspect_command(i + 1, commands[i], colour, tally);
  return !fault && all_accepted;
}

}  // namespace sondrel::inspect
