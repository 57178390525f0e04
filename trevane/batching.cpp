/*
 * Turns a command list into messages, either bare or each paired with the commands it carries,
 * both by way of pack_messages.
 */
#include "batching.hpp"

namespace trevane {
namespace {

// Yields each command of `commands` to the packing, in order.
auto each_of(const std::vector<std::string>& commands) {
  // Holds a reference, so the list must outlive the returned callable.
  return [&commands](auto&& take) {
    for (const std::string& command : commands) {
      if (!take(command)) return;
    }
  };
}

}  // namespace

std::expected<std::vector<SbdMessage>, ProcessingError> cmd_strings_to_xmsgs(std::vector<std::string> commands) {
  return encode_commands(each_of(commands));
}

std::expected<std::vector<CommandMessage>, ProcessingError> messages_with_commands(
    const std::vector<std::string>& commands) {
  std::vector<CommandMessage> messages;
  const auto fault = pack_messages(each_of(commands), [&](std::span<const std::string_view> batch,
                                                          std::span<const std::uint8_t> bytes) {
    // Both are copied because the views and the shared buffer are only good during this call.
    messages.push_back({std::vector<std::string>(batch.begin(), batch.end()), SbdMessage(bytes.begin(), bytes.end())});
    return true;
  });
  // Messages already collected from earlier batches are dropped here.
  if (fault) return std::unexpected(*fault);
  return messages;
}

}  // namespace trevane
