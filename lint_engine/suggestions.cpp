#include "suggestions.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>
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

// The characters of a text as a set of 64, each at bit (character mod 64).
// Characters that share a bit only make the set larger.
std::uint64_t character_set(std::string_view text) {
  std::uint64_t set = 0;
  for (const unsigned char c : text) set |= std::uint64_t{1} << (c & 63u);
  return set;
}

// No more than the edit distance from `a` to `b`, whose characters are
// `b_set`: each character of `a` that `b` lacks takes an edit of its own,
// a deletion or a substitution, as swaps and insertions keep the
// characters of `a`. A lacking character whose bit another one shares is
// not counted, so the bound is never above the distance. Much cheaper than
// edit_distance: most rows are ruled out by it.
std::size_t fewest_edits(std::string_view a, std::uint64_t b_set) {
  std::size_t lacking = 0;
  for (const unsigned char c : a) lacking += 1 - ((b_set >> (c & 63u)) & 1u);
  return lacking;
}

constexpr std::string_view kTextStart = ": did you mean ";

// The suggestion text for `upper`, looked up in the whole table.
std::string suggestions_for(const std::string& upper) {
  struct Candidate {
    std::size_t distance;
    std::size_t row;
  };
  // Only the closest ones, in table order.
  std::vector<Candidate> candidates;
  std::size_t closest = most_edits(upper.size());
  const std::uint64_t upper_set = character_set(upper);
  for (const CommandRow& row : command_rows()) {
    if (row.mnemonic.size() > kLongestWord) continue;
    // Each edit changes the length by one at most, so a row whose
    // mnemonic's length differs by more than the closest distance so far
    // is no closer.
    const std::size_t length_gap =
        row.mnemonic.size() > upper.size() ? row.mnemonic.size() - upper.size() : upper.size() - row.mnemonic.size();
    if (length_gap > closest) continue;
    if (std::max(fewest_edits(upper, character_set(row.mnemonic)), fewest_edits(row.mnemonic, upper_set)) > closest) {
      continue;
    }
    const std::size_t distance = edit_distance(upper, row.mnemonic);
    if (distance > closest) continue;
    if (distance < closest) candidates.clear();
    closest = distance;
    candidates.push_back({distance, row.row});
  }
  if (candidates.size() > kMostSuggestions) candidates.resize(kMostSuggestions);
  if (candidates.empty()) return {};

  std::string text(kTextStart);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i > 0) text += i + 1 == candidates.size() ? " or " : ", ";
    text += command_row(candidates[i].row).mnemonic;
  }
  return text + "?";
}

// The suggestions for words already seen: the same word is often mistyped
// on many lines, and each look walks the whole table. A fixed table of
// slots, each word kept whole with its text in the one slot its hash
// picks, over whatever was there before: remembering a word takes no
// memory of its own, so the table never grows and never has to be emptied.
constexpr std::size_t kRememberedSlots = 1024;

// The longest text kept: three mnemonics of kLongestWord characters, as
// suggestions_for writes them. A longer one is given but not kept.
constexpr std::size_t kLongestText = kTextStart.size() + 3 * kLongestWord + std::string_view(", ").size() +
                                     std::string_view(" or ").size() + std::string_view("?").size();

struct Remembered {
  std::uint8_t word_size = 0;  // none for an empty slot: no word looked up is empty
  std::uint8_t text_size = 0;
  std::array<char, kLongestWord> word{};
  std::array<char, kLongestText> text{};

  std::string_view kept_word() const { return {word.data(), word_size}; }
};

std::array<Remembered, kRememberedSlots>& remembered() {
  static std::array<Remembered, kRememberedSlots> slots;
  return slots;
}

// The slot of a word (FNV-1a).
Remembered& slot_of(std::string_view upper) {
  std::uint32_t hash = 2166136261u;
  for (const unsigned char c : upper) hash = (hash ^ c) * 16777619u;
  return remembered()[hash % kRememberedSlots];
}

}  // namespace

std::string suggestion_text(std::string_view word) {
  if (word.empty() || word.size() > kLongestWord) return {};
  std::string upper(word);
  std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  Remembered& slot = slot_of(upper);
  if (slot.kept_word() == upper) return std::string(slot.text.data(), slot.text_size);
  std::string text = suggestions_for(upper);
  if (text.size() <= kLongestText) {
    std::ranges::copy(upper, slot.word.begin());
    slot.word_size = static_cast<std::uint8_t>(upper.size());
    std::ranges::copy(text, slot.text.begin());
    slot.text_size = static_cast<std::uint8_t>(text.size());
  }
  return text;
}

}  // namespace sondrel::lint
