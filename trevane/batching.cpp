#include "batching.hpp"

#include <utility>

#include "vec_to_xmsg.hpp"

namespace trevane {

std::expected<std::vector<SbdMessage>, ProcessingError> cmd_strings_to_xmsgs(std::vector<std::string> commands) {
  // Each batch is encoded as soon as it is closed, in order, so only one
  // batch is held at a time; the first batch that fails is still the
  // earliest one, and its error discards every message made before it.
  std::vector<SbdMessage> messages;
  std::vector<std::string> batch;
  BatchCutter cutter;
  auto close_batch = [&]() -> std::expected<void, ProcessingError> {
    auto message = vec_to_xmsg(std::exchange(batch, {}));
    if (!message) return std::unexpected(message.error());
    messages.push_back(std::move(*message));
    return {};
  };

  for (std::string& command : commands) {
    if (cutter.opens_batch(command.size()) && !batch.empty()) {
      if (auto closed = close_batch(); !closed) return std::unexpected(closed.error());
    }
    batch.push_back(std::move(command));
  }
  if (!batch.empty()) {
    if (auto closed = close_batch(); !closed) return std::unexpected(closed.error());
  }
  return messages;
}

}  // namespace trevane
