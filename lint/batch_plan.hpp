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

// Takes a file's commands in order, forms the batches with the encoder's
// own splitter and encodes each with the encoder.
class BatchPlan {
 public:
  // `keep_plan`: also keep which lines form each message.
  explicit BatchPlan(bool keep_plan) : keep_plan_(keep_plan) {}
  // The splitter calls back into this plan, which therefore stays where it
  // was made.
  BatchPlan(const BatchPlan&) = delete;
  BatchPlan& operator=(const BatchPlan&) = delete;

  // The command on line `number`; `line` and `command` must stay valid
  // until finish(). `accepted`: whether the interpreter took it; the
  // encoder's refusal is reported only for accepted commands, since a
  // refused one already has its error.
  void add(std::size_t number, std::string_view line, std::string_view command, bool accepted);

  // Closes the last batch. Returns the encoder's findings, each with the
  // line it belongs to.
  struct LineFinding {
    std::size_t number;
    std::string_view line;
    std::string_view command;
    Finding finding;
  };
  std::vector<LineFinding> finish();

  // After finish(): the number of messages, none when a batch was refused.
  std::optional<std::size_t> message_count() const;
  // After finish(): the messages, none when a batch was refused.
  std::optional<std::vector<PlannedMessage>> take_plan();

 private:
  struct Pending {
    std::size_t number;
    std::string_view line;
    std::string_view command;
    bool accepted;
  };
  // Encodes the batch of `commands`, whose lines batch_ holds.
  void close_batch(std::span<const std::string_view> commands);

  struct CloseBatch {
    BatchPlan* plan;
    bool operator()(std::span<const std::string_view> commands) const {
      plan->close_batch(commands);
      return true;
    }
  };

  bool keep_plan_;
  bool refused_ = false;
  std::size_t messages_ = 0;
  trevane::BatchSplitter<CloseBatch> splitter_{CloseBatch{this}};
  std::vector<Pending> batch_;  // the lines of the batch being filled
  std::vector<PlannedMessage> plan_;
  std::vector<LineFinding> findings_;
};

}  // namespace sondrel::lint
