#include "batch_plan.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "sbd_message.hpp"
#include "vec_to_xmsg.hpp"

namespace sondrel::lint {
namespace {

Finding refusal(std::string_view command, std::size_t offset, trevane::ProcessingError error) {
  if (error == trevane::ProcessingError::InvalidAscii) {
    const auto bad = std::ranges::find_if(command, [](char c) { return !trevane::is_payload_byte(static_cast<std::uint8_t>(c)); });
    const std::size_t at = static_cast<std::size_t>(bad - command.begin());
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

void BatchPlan::add(std::size_t number, std::string_view line, std::string_view command, bool accepted) {
  // A command that opens a new batch closes the one before it first.
  splitter_.add(command);
  batch_.push_back({number, line, command, accepted});
}

void BatchPlan::close_batch(std::span<const std::string_view> commands) {
  // The batch is formed by the batching rule, so it is one message unless
  // the encoder refuses it.
  const auto message = trevane::encode_message(commands);
  if (message) {
    if (keep_plan_) {
      PlannedMessage planned{messages_, {}, message->size()};
      for (const Pending& pending : batch_) planned.lines.push_back(pending.number);
      plan_.push_back(std::move(planned));
    }
    ++messages_;
  } else {
    refused_ = true;
    // The encoder judges a batch as a whole; ask it about each accepted
    // command alone to find the ones it refuses.
    for (const Pending& pending : batch_) {
      if (!pending.accepted) continue;
      const auto alone = trevane::encode_message(std::span(&pending.command, 1));
      if (alone) continue;
      const std::size_t offset = static_cast<std::size_t>(pending.command.data() - pending.line.data());
      findings_.push_back({pending.number, pending.line, pending.command, refusal(pending.command, offset, alone.error())});
    }
  }
  batch_.clear();
}

std::vector<BatchPlan::LineFinding> BatchPlan::finish() {
  splitter_.finish();
  return std::move(findings_);
}

std::optional<std::size_t> BatchPlan::message_count() const {
  if (refused_) return std::nullopt;
  return messages_;
}

std::optional<std::vector<PlannedMessage>> BatchPlan::take_plan() {
  if (refused_) return std::nullopt;
  return std::move(plan_);
}

}  // namespace sondrel::lint
