#include "file_numbering.hpp"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include <fmt/core.h>

#include "byte_escape.hpp"
#include "counted.hpp"
#include "sbd_file.hpp"

namespace sondrel::inspect {
namespace {

// An output name as the system finds it: its folder resolved (".", "..",
// links), then its last part. "./p" and "p" give one key, and so do two
// links to one folder.
std::string resolved_output_name(std::string_view output_name) {
  const std::size_t slash = output_name.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? output_name : output_name.substr(slash + 1);
  const std::filesystem::path folder(slash == std::string_view::npos ? std::string_view(".")
                                                                     : output_name.substr(0, slash + 1));
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, error), error);
  if (error) resolved = folder.lexically_normal();  // shown as typed, at least normalised
  std::string key = resolved.string();
  while (key.ends_with('/')) key.pop_back();
  return key + "/" + std::string(last);
}

// A file of a group: its number and its name as given.
struct GroupFile {
  std::size_t number;
  std::string path;
};

struct OutputGroup {
  std::string key;          // the resolved output name
  std::string output_name;  // as given with the group's first file
  std::vector<GroupFile> files;
};

// `items` joined by ", ", the first kShownAtMost of them only and how many
// more there are: "a, b, c, d, e (and 3 more)". `what` names the rest.
constexpr std::size_t kShownAtMost = 5;

std::string first_few(const std::vector<std::string>& items, std::string_view what) {
  std::string text;
  for (std::size_t i = 0; i < items.size() && i < kShownAtMost; ++i) {
    if (i != 0) text += ", ";
    text += items[i];
  }
  if (items.size() > kShownAtMost) text += fmt::format(" (and {} more{})", items.size() - kShownAtMost, what);
  return text;
}

// The missing numbers below the highest of `files` (sorted, distinct
// numbers), each as "2" or "4 to 6".
std::vector<std::string> missing_numbers(const std::vector<GroupFile>& files) {
  std::vector<std::string> gaps;
  std::size_t expected = 0;
  for (const GroupFile& file : files) {
    if (file.number != expected) {
      gaps.push_back(file.number - 1 == expected ? fmt::format("{}", expected)
                                                 : fmt::format("{} to {}", expected, file.number - 1));
    }
    expected = file.number + 1;
  }
  return gaps;
}

void warn_about_group(OutputGroup& group, std::vector<std::string>& warnings) {
  // Sorted by number, the first given of each number kept.
  std::stable_sort(group.files.begin(), group.files.end(),
                   [](const GroupFile& a, const GroupFile& b) { return a.number < b.number; });
  group.files.erase(std::unique(group.files.begin(), group.files.end(),
                                [](const GroupFile& a, const GroupFile& b) { return a.number == b.number; }),
                    group.files.end());
  if (group.files.size() < 2) return;
  const std::vector<std::string> gaps = missing_numbers(group.files);
  if (gaps.empty()) return;

  // Names are shown as the report's file lines show them: control
  // characters escaped.
  const std::string pattern = control_escaped(group.output_name) + ".*.sbd";
  warnings.push_back(fmt::format("{}: no file numbered {} among the files given", pattern, first_few(gaps, " gaps")));
  // The files past the first gap: from the first whose number is not its
  // place in the list.
  std::size_t first_past = 0;
  while (group.files[first_past].number == first_past) ++first_past;
  std::vector<std::string> names;
  for (std::size_t i = first_past; i < group.files.size(); ++i) names.push_back(control_escaped(group.files[i].path));
  warnings.push_back(fmt::format("{}: {} past a gap, perhaps left over from an earlier, longer run: {}", pattern,
                                 counted(names.size(), "file") + " numbered", first_few(names, "")));
}

}  // namespace

std::vector<std::string> file_numbering_warnings(const std::vector<std::string>& paths) {
  std::vector<OutputGroup> groups;
  for (const std::string& path : paths) {
    const auto file = parse_sbd_file_name(path);
    if (!file) continue;
    const std::string key = resolved_output_name(file->output_name);
    auto group = std::find_if(groups.begin(), groups.end(), [&](const OutputGroup& g) { return g.key == key; });
    if (group == groups.end())
      group = groups.insert(groups.end(), OutputGroup{key, std::string(file->output_name), {}});
    group->files.push_back({file->index, path});
  }
  std::vector<std::string> warnings;
  for (OutputGroup& group : groups) warn_about_group(group, warnings);
  return warnings;
}

}  // namespace sondrel::inspect
