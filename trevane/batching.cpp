#include "batching.hpp"

#include <optional>

#include "vec_to_xmsg.hpp"

namespace trevane {

std::expected<std::vector<SbdMessage>, ProcessingError> cmd_strings_to_xmsgs(std::vector<std::string> commands) {
  // Each batch is encoded as soon as it is closed, in order; the first batch
  // that fails is the earliest one, and its error discards every message
  // made before it.
  std::vector<SbdMessage> messages;
  std::optional<ProcessingError> failure;
  BatchSplitter splitter([&](std::span<const std::string_view> batch) {
    auto message = encode_message(batch);
    if (!message) {
      failure = message.error();
      return false;
    }
    messages.push_back(std::move(*message));
    return true;
  });
  for (const std::string& command : commands) {
    if (!splitter.add(command)) break;
  }
  if (!failure) splitter.finish();
  if (failure) return std::unexpected(*failure);
  return messages;
}

}  // namespace trevane
