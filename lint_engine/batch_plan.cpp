/*
 * Passes each command to the encoder's splitter, which calls back into close_batch when a batch is
 * complete, and judges the same command alone for a refusal. The refusal flag, once set, stays
 * set, and from then on neither a count nor a plan is given out. finish() must come before either
 * is asked for, since the last batch closes only there.
 */
#include "batch_plan.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <utility>

#include "batch_encoding.hpp"
#include "sbd_message.hpp"
#include "vec_to_xmsg.hpp"

namespace sondrel::lint {
namespace {

Finding refusal(std::string_view command, std::size_t offset, trevane::ProcessingError error) {
  if (error == trevane::ProcessingError::InvalidAscii) {
    const auto bad =
        std::ranges::find_if(command, [](char c) { return !trevane::is_payload_byte(static_cast<std::uint8_t>(c)); });
    const std::size_t at = static_cast<std::size_t>(bad - command.begin());
    // Takes in the UTF-8 continuation bytes that follow, so the whole character is marked: C3 A9
    // at byte 4 gives 4 to 6, plus the offset.
    std::size_t end = at + 1;
    while (end < command.size() && (static_cast<unsigned char>(command[end]) & 0xC0u) == 0x80u) ++end;
    return {Code::invalid_ascii, offset + at, offset + end,
            "the command holds a character that is not ASCII, which the encoder refuses (invalid ascii)"};
  }
  return {Code::input_too_large, offset, offset + command.size(),
          "the command is " + std::to_string(command.size()) + " bytes long, more than the " +
              std::to_string(trevane::kMaxPayloadSize) + " one SBD message carries (input too large)"};
}

}  // namespace

std::optional<Finding> BatchPlan::add(std::size_t number, std::string_view command, std::size_t offset, bool accepted) {
  // A command that opens a batch has the splitter close the one before it
  // first, so the lines held at that moment are that batch's alone.
  splitter_.add(command);
  if (keep_plan_) batch_lines_.push_back(number);
  const auto fault = trevane::batch_fault(std::span(&command, 1));
  if (!fault) return std::nullopt;
  refused_ = true;
  if (!accepted) return std::nullopt;
  return refusal(command, offset, *fault);
}

void BatchPlan::close_batch(std::span<const std::string_view> batch) {
  if (keep_plan_ && !refused_) {
    // None of the batch's commands is refused, so the encoder makes it one
    // message.
    const auto message = trevane::encode_message(batch);
    if (message) {
      // Numbered before the increment below, so the first message is 0.
      plan_.push_back({messages_, std::move(batch_lines_), message->size()});
    } else {
      refused_ = true;
    }
  }
  ++messages_;
  // The lines may have been moved into the plan; clearing gives the vector a known state for the
  // next batch.
  batch_lines_.clear();
}

void BatchPlan::finish() { splitter_.finish(); }

std::optional<std::size_t> BatchPlan::message_count() const {
  if (refused_) return std::nullopt;
  return messages_;
}

// Without keep_plan_ this gives an empty list, not none. The plan is moved out, so it can be taken
// only once.
std::optional<std::vector<PlannedMessage>> BatchPlan::take_plan() {
  if (refused_) return std::nullopt;
  return std::move(plan_);
}

}  // namespace sondrel::lint
