#include "suggestions.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue.hpp"

namespace sondrel::lint {
namespace {

constexpr std::size_t kMostSuggestions = 3;

// Edits allowed between a word and a suggestion: one for a word of up to
// three characters, where two would leave a single letter in common.
std::size_t most_edits(std::size_t length) { return length <= 3 ? 1 : 2; }

// A word far longer than any mnemonic is no typing slip.
constexpr std::size_t kLongestWord = 5;

// Insertions, deletions, substitutions and swaps of two neighbours that
// turn `a` into `b` (optimal string alignment), both of at most
// kLongestWord characters; the table lives on the stack, as this runs for
// every row of the command table.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::array<std::array<std::size_t, kLongestWord + 1>, kLongestWord + 1> d{};
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// The suggestion text for `upper`, looked up in the whole table.
std::string suggestions_for(const std::string& upper) {
  struct Candidate {
    std::size_t distance;
    std::size_t row;
  };
  // Only the closest ones, in table order.
  std::vector<Candidate> candidates;
  std::size_t closest = most_edits(upper.size());
  for (const CommandRow& row : command_rows()) {
    if (row.mnemonic.size() > kLongestWord) continue;
    // Each edit changes the length by one at most, so a row whose
    // mnemonic's length differs by more than the closest distance so far
    // is no closer.
    const std::size_t length_gap =
        row.mnemonic.size() > upper.size() ? row.mnemonic.size() - upper.size() : upper.size() - row.mnemonic.size();
    if (length_gap > closest) continue;
    const std::size_t distance = edit_distance(upper, row.mnemonic);
    if (distance > closest) continue;
    if (distance < closest) candidates.clear();
    closest = distance;
    candidates.push_back({distance, row.row});
  }
  if (candidates.size() > kMostSuggestions) candidates.resize(kMostSuggestions);
  if (candidates.empty()) return {};

  std::string text = ": did you mean ";
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i > 0) text += i + 1 == candidates.size() ? " or " : ", ";
    text += command_row(candidates[i].row).mnemonic;
  }
  return text + "?";
}

// The suggestions for a word already seen: the same word is often mistyped
// on many lines, and each look walks the whole table. Bounded: emptied
// when full.
constexpr std::size_t kMostRemembered = 1024;

std::unordered_map<std::string, std::string>& remembered() {
  static std::unordered_map<std::string, std::string> map;
  return map;
}

}  // namespace

std::string suggestion_text(std::string_view word) {
  if (word.empty() || word.size() > kLongestWord) return {};
  std::string upper(word);
  std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  auto& map = remembered();
  if (const auto found = map.find(upper); found != map.end()) return found->second;
  if (map.size() == kMostRemembered) map.clear();
  return map.emplace(upper, suggestions_for(upper)).first->second;
}

}  // namespace sondrel::lint
