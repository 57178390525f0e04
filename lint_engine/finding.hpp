// A diagnostic before its position is turned into columns: the engine's
// checks work in byte offsets within the line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "diagnostic.hpp"

namespace sondrel::lint {

struct Finding {
  Code code;
  std::size_t begin;  // byte offset in the line of the first byte concerned
  std::size_t end;    // byte offset just past the last one; at least begin + 1 when the line has room
  std::string message;
};

// Each diagnostic is rendered with its line, so a long line with a problem
// at every few characters would cost its length for each; past this many
// findings a line's others are only counted.
inline constexpr std::size_t kMostFindingsPerLine = 16;

// The findings of one line as they are made. Only the first
// kMostFindingsPerLine by position are kept, and the first error past
// them, so that a line with millions of findings takes no more room than
// one with sixteen.
class Findings {
 public:
  void push_back(Finding finding);

  // Forgets every finding, for the next line.
  void clear();

  // How many findings were made, kept or not.
  std::size_t size() const { return made_; }

  // The findings shown for the line, by position (in the order they were
  // made among equal ones): the first kMostFindingsPerLine, one error
  // among them when the line has any (the first error in place of the last
  // one when none is among them), the last saying how many more there are.
  // Once per line; clear() before the next.
  std::vector<Finding>& shown();

 private:
  struct Made {
    Finding finding;
    std::size_t order;  // when it was made, among the line's findings
  };
  static bool before(const Made& a, const Made& b) {
    return a.finding.begin != b.finding.begin ? a.finding.begin < b.finding.begin : a.order < b.order;
  }

  std::vector<Made> kept_;           // by position, at most kMostFindingsPerLine
  std::optional<Made> first_error_;  // the first error among those not kept
  std::size_t made_ = 0;
  std::vector<Finding> shown_;
};

}  // namespace sondrel::lint
