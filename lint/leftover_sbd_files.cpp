#include "leftover_sbd_files.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "sbd_file.hpp"

namespace sondrel::lint {

std::vector<std::size_t> leftover_sbd_numbers(const std::string& output_name, std::size_t message_count) {
  const std::filesystem::path path(output_name);
  const std::string base = path.filename().string();
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::vector<std::size_t> numbers;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    const auto file = parse_sbd_file_name(name);
    if (file && file->output_name == base && file->index >= message_count) numbers.push_back(file->index);
  }
  std::ranges::sort(numbers);
  return numbers;
}

void add_leftover_warnings(FileReport& report, const std::string& output_name, std::size_t message_count,
                           const std::vector<std::size_t>& numbers, bool werror) {
  const std::string written =
      message_count == 0 ? std::string("writes no SBD file")
      : message_count == 1
          ? "writes only " + sbd_file_name(output_name, 0)
          : "writes " + sbd_file_name(output_name, 0) + " to " + sbd_file_name(output_name, message_count - 1);
  for (std::size_t number : numbers) {
    report.diagnostics.push_back({Code::leftover_sbd_file, werror ? Severity::error : Severity::warning, 0, 0, 0,
                                  sbd_file_name(output_name, number) + " is left from an earlier, longer run: this file " +
                                      written,
                                  {}, {}});
  }
}

}  // namespace sondrel::lint
