/*
 * Collects one line's findings in order of position within a fixed bound. push_back keeps the
 * earliest ones and sets aside the first error beyond them, and shown() then moves the findings
 * out, so clear() must come before the next line.
 */
#include "finding.hpp"

#include <algorithm>

namespace sondrel::lint {

void Findings::push_back(Finding finding) {
  Made made{std::move(finding), made_++};
  const auto place = std::ranges::upper_bound(kept_, made, before);
  if (kept_.size() == kMostFindingsPerLine) {
    if (place == kept_.end()) {
      // Past every kept one: counted, and kept aside if it is the first error.
      if (default_severity(made.finding.code) == Severity::error && (!first_error_ || before(made, *first_error_))) {
        first_error_ = std::move(made);
      }
      return;
    }
    Made dropped = std::move(kept_.back());
    kept_.pop_back();
    if (default_severity(dropped.finding.code) == Severity::error &&
        (!first_error_ || before(dropped, *first_error_))) {
      first_error_ = std::move(dropped);
    }
  }
  // Searches again because pop_back may have invalidated `place`.
  kept_.insert(std::ranges::upper_bound(kept_, made, before), std::move(made));
}

void Findings::clear() {
  kept_.clear();
  first_error_.reset();
  made_ = 0;
}

std::vector<Finding>& Findings::shown() {
  shown_.clear();
  const auto is_error = [](const Made& m) { return default_severity(m.finding.code) == Severity::error; };
  if (made_ > kept_.size() && first_error_ && std::ranges::none_of(kept_, is_error)) {
    // The order still holds, as the error set aside comes after every kept finding.
    kept_.back() = std::move(*first_error_);
  }
  for (Made& made : kept_) shown_.push_back(std::move(made.finding));
  if (made_ > shown_.size()) {
    shown_.back().message +=
        " (and " + std::to_string(made_ - shown_.size()) + " more problems on this line, not shown)";
  }
  return shown_;
}

}  // namespace sondrel::lint
