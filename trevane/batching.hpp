// Splitting a command list into batches that each fit one SBD message, and
// encoding them. The encoder's public entry for command lists.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch_encoding.hpp"
#include "sbd_message.hpp"

namespace trevane {

// A command joins the batch being filled while that batch is empty or while
// the batch's running total (each command's length plus one for its
// separator) stays below this limit; otherwise it opens the next batch. A
// batch of several commands thus carries at most 262 payload bytes.
inline constexpr std::size_t kBatchLimit = 264;

// The batching rule, one command at a time: tells whether each command, in
// list order, opens a new batch.
class BatchCutter {
 public:
  // Takes a command of `size` bytes into the batch being filled; true when
  // it opens a new batch for it (always for the first command). A command
  // that would open a batch is never refused here, whatever its length:
  // only the encoder judges it.
  bool opens_batch(std::size_t size) {
    const std::size_t joined_size = size + 1;  // the command and its separator
    const bool opens = empty_ || running_total_ + joined_size >= kBatchLimit;
    if (opens) running_total_ = 0;
    running_total_ += joined_size;
    empty_ = false;
    return opens;
  }

 private:
  std::size_t running_total_ = 0;
  bool empty_ = true;
};

// Forms the batches of a stream of commands, in order, and hands each to
// `on_batch` as a span of the views it was given, once it is closed. The
// viewed texts must outlive the batch they are in. `on_batch` returns false
// to stop: then add() and finish() return false and no batch follows.
template <typename OnBatch>
class BatchSplitter {
 public:
  explicit BatchSplitter(OnBatch on_batch) : on_batch_(std::move(on_batch)) {}

  bool add(std::string_view command) {
    if (cutter_.opens_batch(command.size()) && !batch_.empty() && !close()) return false;
    batch_.push_back(command);
    return true;
  }

  // Closes the last batch, if it holds a command.
  bool finish() { return batch_.empty() || close(); }

 private:
  bool close() {
    const bool go_on = on_batch_(std::span<const std::string_view>(batch_));
    batch_.clear();
    return go_on;
  }

  OnBatch on_batch_;
  std::vector<std::string_view> batch_;  // kept from batch to batch, so it grows only once
  BatchCutter cutter_;
};

// The one road from commands to messages. `for_each_command` calls the
// function it is given with each command, in order, until that returns
// false. Each batch is encoded as soon as it is closed and handed to
// `on_message` with the commands it carries (views the caller gave, valid
// for the call) and the message's bytes (valid for the call); `on_message`
// returns false to stop. The earliest batch that cannot be one message
// stops the packing before `on_message` sees it, and its fault is
// returned; otherwise nothing. Only one batch and one message are held at
// a time.
template <typename ForEachCommand, typename OnMessage>
std::optional<ProcessingError> pack_messages(ForEachCommand&& for_each_command, OnMessage&& on_message) {
  std::array<std::uint8_t, kMessageCapacity> buffer;
  std::optional<ProcessingError> fault;
  bool stopped = false;
  BatchSplitter splitter([&](std::span<const std::string_view> batch) {
    const auto size = encode_sound_batch(batch, buffer);
    if (!size) {
      fault = size.error();
      return false;
    }
    stopped = !on_message(batch, std::span<const std::uint8_t>(buffer).first(*size));
    return !stopped;
  });
  for_each_command([&](std::string_view command) { return splitter.add(command); });
  if (!fault && !stopped) splitter.finish();
  return fault;
}

// The messages for the commands that `for_each_command(add)` hands to
// `add(std::string_view)` in order, one message per batch, or the error of
// the earliest batch that cannot be encoded (then no message at all). `add`
// returns false once a batch has failed, and no command need follow. The
// commands are read where they stand; no list of them is made.
template <typename ForEachCommand>
std::expected<std::vector<SbdMessage>, ProcessingError> encode_commands(ForEachCommand&& for_each_command) {
  std::vector<SbdMessage> messages;
  const auto fault = pack_messages(std::forward<ForEachCommand>(for_each_command),
                                   [&](std::span<const std::string_view>, std::span<const std::uint8_t> bytes) {
                                     messages.emplace_back(bytes.begin(), bytes.end());
                                     return true;
                                   });
  if (fault) return std::unexpected(*fault);
  return messages;
}

// The messages for `commands`, as encode_commands makes them. An empty
// list gives no message.
std::expected<std::vector<SbdMessage>, ProcessingError> cmd_strings_to_xmsgs(std::vector<std::string> commands);

// One message with the commands it carries.
struct CommandMessage {
  std::vector<std::string> commands;  // in file order; joined by ";" they are the payload
  SbdMessage bytes;                   // the whole message, as its .sbd file holds it
};

// The same messages as cmd_strings_to_xmsgs, each with its batch's commands.
std::expected<std::vector<CommandMessage>, ProcessingError> messages_with_commands(
    const std::vector<std::string>& commands);

}  // namespace trevane
