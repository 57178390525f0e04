#include "file_numbering.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include <fmt/core.h>

#include "byte_escape.hpp"
#include "counted.hpp"
#include "sbd_file.hpp"

namespace sondrel {
namespace {

struct OutputGroup {
  std::string output_name;
  std::vector<std::size_t> numbers;
};

// The missing numbers below the highest of `numbers` (sorted, distinct), as
// "2" or "4 to 6", joined by ", "; and the first of them.
std::string missing_numbers(const std::vector<std::size_t>& numbers, std::size_t& first_missing) {
  std::string text;
  std::size_t expected = 0;
  for (const std::size_t number : numbers) {
    if (number != expected) {
      if (text.empty()) first_missing = expected;
      if (!text.empty()) text += ", ";
      text += number - 1 == expected ? fmt::format("{}", expected) : fmt::format("{} to {}", expected, number - 1);
    }
    expected = number + 1;
  }
  return text;
}

void warn_about_group(OutputGroup& group, std::vector<std::string>& warnings) {
  std::sort(group.numbers.begin(), group.numbers.end());
  group.numbers.erase(std::unique(group.numbers.begin(), group.numbers.end()), group.numbers.end());
  if (group.numbers.size() < 2) return;
  std::size_t first_missing = 0;
  const std::string missing = missing_numbers(group.numbers, first_missing);
  if (missing.empty()) return;

  // Shown as the report shows every file name: control characters escaped.
  const std::string shown_name = control_escaped(group.output_name);
  const std::string pattern = shown_name + ".*.sbd";
  warnings.push_back(fmt::format("{}: no file numbered {} among the files given", pattern, missing));
  const auto past = std::upper_bound(group.numbers.begin(), group.numbers.end(), first_missing);
  std::string names;
  for (auto number = past; number != group.numbers.end(); ++number) {
    if (!names.empty()) names += ", ";
    names += sbd_file_name(shown_name, *number);
  }
  warnings.push_back(fmt::format("{}: {} past a gap, perhaps left over from an earlier, longer run: {}", pattern,
                                 counted(static_cast<std::size_t>(group.numbers.end() - past), "file") + " numbered",
                                 names));
}

}  // namespace

std::vector<std::string> file_numbering_warnings(const std::vector<std::string>& paths) {
  std::vector<OutputGroup> groups;
  for (const std::string& path : paths) {
    const auto file = parse_sbd_file_name(path);
    if (!file) continue;
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const OutputGroup& g) { return g.output_name == file->output_name; });
    if (group == groups.end()) group = groups.insert(groups.end(), OutputGroup{std::string(file->output_name), {}});
    group->numbers.push_back(file->index);
  }
  std::vector<std::string> warnings;
  for (OutputGroup& group : groups) warn_about_group(group, warnings);
  return warnings;
}

}  // namespace sondrel
