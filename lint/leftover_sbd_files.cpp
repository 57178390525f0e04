/*
 * Looks in the output folder for numbered SBD files that a run of this length would not overwrite,
 * and words the result as diagnostics. The search reads the disk; its numbers, or its reason for
 * failing, go into leftover_warnings, which reads nothing. Both need the same output name and
 * message count, or the messages would name the wrong files.
 */
#include "leftover_sbd_files.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "byte_escape.hpp"
#include "io_error.hpp"
#include "sbd_file.hpp"

namespace sondrel::lint {
namespace {

// The names are shown, never obeyed: their control characters are escaped.
std::string shown(const std::string& name) { return control_escaped(name); }

}  // namespace

std::expected<std::vector<std::size_t>, std::string> leftover_sbd_numbers(const std::string& output_name,
                                                                          std::size_t message_count) {
  if (output_name.empty()) return std::unexpected("the output name is empty");
  // is_directory may leave a failure here for a name that does not exist yet; opening the folder
  // below sets or clears it again.
  std::error_code error;
  if (output_name.ends_with('/') || std::filesystem::is_directory(output_name, error)) {
    return std::unexpected(shown(output_name) + " is a folder, not an output name");
  }
  const std::filesystem::path path(output_name);
  const std::string base = path.filename().string();
  // A bare name such as "out" has an empty parent path, which cannot be listed, so the current
  // folder stands in.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::vector<std::size_t> numbers;
  // increment reports through error where ++ would throw; a failure ends the loop, and the numbers
  // found so far are dropped.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    const auto file = parse_sbd_file_name(name);
    // Numbers start at 0, so with a count of 3 out.2.sbd is passed over, while out.3.sbd and
    // out.7.sbd give 3 and 7.
    if (file && file->output_name == base && file->index >= message_count) numbers.push_back(file->index);
  }
  if (error) {
    return std::unexpected("folder " + shown(folder.string()) + " cannot be listed: " + os_error_text(error.value()));
  }
  // A folder is listed in no specified order.
  std::ranges::sort(numbers);
  return numbers;
}

std::vector<Diagnostic> leftover_warnings(const std::string& output_name, std::size_t message_count,
                                          const std::expected<std::vector<std::size_t>, std::string>& numbers) {
  std::vector<Diagnostic> warnings;
  if (!numbers) {
    warnings.push_back({Code::leftover_check_failed,
                        Severity::warning,
                        0,
                        0,
                        0,
                        "no SBD files left from an earlier run looked for: " + numbers.error(),
                        {},
                        {}});
    return warnings;
  }
  // Zero is taken first, since message_count - 1 would wrap round; a count of 3 gives "writes
  // out.0.sbd to out.2.sbd".
  const std::string written = message_count == 0   ? std::string("writes no SBD file")
                              : message_count == 1 ? "writes only " + shown(sbd_file_name(output_name, 0))
                                                   : "writes " + shown(sbd_file_name(output_name, 0)) + " to " +
                                                         shown(sbd_file_name(output_name, message_count - 1));
  for (std::size_t number : *numbers) {
    warnings.push_back(
        {Code::leftover_sbd_file,
         Severity::warning,
         0,
         0,
         0,
         shown(sbd_file_name(output_name, number)) + " is left from an earlier, longer run: this file " + written,
         {},
         {}});
  }
  return warnings;
}

}  // namespace sondrel::lint
