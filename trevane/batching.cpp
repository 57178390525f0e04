#include "batching.hpp"

#include "vec_to_xmsg.hpp"

namespace trevane {

std::expected<std::vector<SbdMessage>, ProcessingError> cmd_strings_to_xmsgs(std::vector<std::string> commands) {
  std::vector<std::vector<std::string>> batches;
  std::size_t running_total = 0;
  for (std::string& command : commands) {
    const std::size_t joined_size = command.size() + 1;
    // A command that would open a batch is never refused here, whatever its
    // length: only the encoder judges it.
    if (batches.empty() || running_total + joined_size >= kBatchLimit) {
      batches.emplace_back();
      running_total = 0;
    }
    batches.back().push_back(std::move(command));
    running_total += joined_size;
  }

  std::vector<SbdMessage> messages;
  messages.reserve(batches.size());
  for (std::vector<std::string>& batch : batches) {
    auto message = vec_to_xmsg(std::move(batch));
    if (!message) return std::unexpected(message.error());
    messages.push_back(std::move(*message));
  }
  return messages;
}

}  // namespace trevane
