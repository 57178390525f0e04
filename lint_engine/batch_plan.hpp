// Which commands form each SBD message, by the encoder's own batching, and
// the commands the encoder refuses.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "batching.hpp"
#include "diagnostic.hpp"
#include "finding.hpp"

namespace sondrel::lint {

// Takes a file's commands in order, has the encoder's batching form the
// batches and asks the encoder about each.
//
// A batch of several commands carries at most 262 payload bytes, so the
// encoder refuses a batch exactly when it refuses one of its commands on
// its own; each command is therefore judged as it comes, and its refusal
// belongs to its own line.
class BatchPlan {
 public:
  // `keep_plan`: also keep which lines form each message.
  explicit BatchPlan(bool keep_plan) : keep_plan_(keep_plan) {}
  // The batching hands each closed batch back to this plan.
  BatchPlan(const BatchPlan&) = delete;
  BatchPlan& operator=(const BatchPlan&) = delete;

  // The command on line `number`, which begins at byte `offset` of its
  // line; it must stay valid until finish().
  // `accepted`: whether the interpreter took it. Returns the encoder's
  // refusal of the command, for an accepted one only, since a refused one
  // already has its error.
  std::optional<Finding> add(std::size_t number, std::string_view command, std::size_t offset, bool accepted);

  // Closes the last batch.
  void finish();

  // After finish(): the number of messages, none when a command was refused.
  std::optional<std::size_t> message_count() const;
  // After finish(): the messages, none when a command was refused.
  std::optional<std::vector<PlannedMessage>> take_plan();

 private:
  struct CloseBatch {
    BatchPlan* plan;
    bool operator()(std::span<const std::string_view> batch) const {
      plan->close_batch(batch);
      return true;
    }
  };

  void close_batch(std::span<const std::string_view> batch);

  bool keep_plan_;
  bool refused_ = false;
  std::size_t messages_ = 0;
  trevane::BatchSplitter<CloseBatch> splitter_{CloseBatch{this}};
  // The lines of the batch being filled, kept only for the plan.
  std::vector<std::size_t> batch_lines_;
  std::vector<PlannedMessage> plan_;
};

}  // namespace sondrel::lint
