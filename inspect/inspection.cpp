#include "inspection.hpp"

#include <cstdio>
#include <optional>
#include <string_view>

#include <sys/stat.h>

#include <fmt/core.h>

#include "byte_escape.hpp"
#include "counted.hpp"
#include "eml_inspection.hpp"
#include "file_numbering.hpp"
#include "frame_fault_text.hpp"
#include "interpreter_report.hpp"
#include "standard_streams.hpp"
#include "styling.hpp"
#include "text_file.hpp"
#include "verdict.hpp"

namespace sondrel {
namespace {

void print_line(std::string_view key, std::string_view value) { write_stdout(fmt::format("{}: {}\n", key, value)); }

std::string judged(std::string_view word, Style style, bool colour) {
  return colour ? styled(word, style) : std::string(word);
}

// Each non-empty line of the interpreter's report, without its CR LF end;
// the empty line that closes every report says nothing.
void print_report(std::string_view report) {
  for_each_line(report, [](std::string_view line) {
    if (!line.empty()) print_line("report", escaped(line));
  });
}

// Prints the verdict line of the command numbered `number`, and for a
// rejected one the interpreter's report; true when accepted.
bool inspect_command(std::size_t number, std::string_view command, bool colour, InspectionTally& tally) {
  const std::string key = fmt::format("command {}", number);
  ++tally.commands;
  auto check = check_inspected_command(command);
  if (!check) {
    print_line(key, "not checked: " + check.error().text());
    return false;
  }
  print_line(key, verdict_text(escaped(command), check->status, colour));
  if (check->status == STATUS_COMMAND_DEPRECATED) ++tally.deprecated;
  if (is_accepted(check->status)) return true;
  ++tally.refused;
  print_report(check->report);
  return false;
}

// The report for a file too large to be a message, judged by its size
// alone: its size when the file is regular, "more than 270 bytes" when
// that cannot be known without reading it all (a pipe, a device).
bool report_oversized(const std::string& path, bool colour) {
  struct stat status{};
  std::optional<std::size_t> size;
  if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::size_t>(status.st_size) > trevane::kMessageCapacity) {
    size = static_cast<std::size_t>(status.st_size);
  }
  print_line("size", size ? counted(*size, "byte") : fmt::format("more than {} bytes", trevane::kMessageCapacity));
  const trevane::FrameFault fault{trevane::FrameField::maximum_size, 0, trevane::kMessageCapacity, size};
  print_line("frame", judged("unsound", Style::red, colour) + ": " + fault_text(fault));
  print_line("payload", "not located");
  return false;
}

bool inspect_file(const std::string& path, bool colour, InspectionTally& tally) {
  ++tally.files;
  print_line("file", styled(control_escaped(path), Style::bold));
  if (is_eml_path(path)) return inspect_eml_file(path, colour, tally);
  // One byte past the largest message tells a file too large, however
  // large it is, without reading the rest.
  auto bytes = read_file_head(path, trevane::kMessageCapacity + 1);
  if (!bytes) {
    print_line("unreadable", bytes.error().text());
    return false;
  }
  if (bytes->size() > trevane::kMessageCapacity) return report_oversized(path, colour);
  return inspect_message({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, colour, tally);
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

bool inspect_files(const std::vector<std::string>& paths, bool colour) {
  bool all_good = true;
  InspectionTally tally;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i != 0) write_stdout("\n");
    all_good &= inspect_file(paths[i], colour, tally);
  }
  write_stdout("\n");
  // The warnings show file names escaped already.
  for (const std::string& warning : file_numbering_warnings(paths)) print_line("warning", warning);
  write_stdout(summary_line(tally) + "\n");
  return all_good;
}

}  // namespace sondrel
