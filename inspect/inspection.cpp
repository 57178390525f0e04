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
#include "frame_check.hpp"
#include "frame_fault_text.hpp"
#include "inspection_tally.hpp"
#include "message_inspection.hpp"
#include "report_lines.hpp"
#include "standard_streams.hpp"
#include "styling.hpp"
#include "text_file.hpp"

namespace sondrel::inspect {
namespace {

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

}  // namespace sondrel::inspect
