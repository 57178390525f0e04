// Splitting a command list into batches that each fit one SBD message, and
// encoding them. The encoder's public entry for command lists.
#pragma once

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sbd_message.hpp"

namespace trevane {

// A command joins the batch being filled while that batch is empty or while
// the batch's running total (each command's length plus one for its
// separator) stays below this limit; otherwise it opens the next batch. A
// batch of several commands thus carries at most 262 payload bytes.
inline constexpr std::size_t kBatchLimit = 264;

// Forms the batches of a stream of commands, in order, and hands each to
// `on_batch` as a span of the views it was given, once it is closed. The
// viewed texts must outlive the batch they are in. `on_batch` returns false
// to stop: then add() and finish() return false and no batch follows.
template <typename OnBatch>
class BatchSplitter {
 public:
  explicit BatchSplitter(OnBatch on_batch) : on_batch_(std::move(on_batch)) {}

  bool add(std::string_view command) {
    const std::size_t joined_size = command.size() + 1;
    // A command that would open a batch is never refused here, whatever its
    // length: only the encoder judges it.
    if (!batch_.empty() && running_total_ + joined_size >= kBatchLimit && !close()) return false;
    batch_.push_back(command);
    running_total_ += joined_size;
    return true;
  }

  // Closes the last batch, if it holds a command.
  bool finish() { return batch_.empty() || close(); }

 private:
  bool close() {
    const bool go_on = on_batch_(std::span<const std::string_view>(batch_));
    batch_.clear();
    running_total_ = 0;
    return go_on;
  }

  OnBatch on_batch_;
  std::vector<std::string_view> batch_;  // kept from batch to batch, so it grows only once
  std::size_t running_total_ = 0;
};

// The messages for `commands`, one per batch in order, or the error of the
// earliest batch that cannot be encoded (then no message at all). An empty
// list gives no message.
std::expected<std::vector<SbdMessage>, ProcessingError> cmd_strings_to_xmsgs(std::vector<std::string> commands);

}  // namespace trevane
