#include "batching.hpp"

namespace trevane {

std::expected<std::vector<SbdMessage>, ProcessingError> cmd_strings_to_xmsgs(std::vector<std::string> commands) {
  return encode_commands([&](auto&& add) {
    for (const std::string& command : commands) {
      if (!add(command)) return;
    }
  });
}

}  // namespace trevane
