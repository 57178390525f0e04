// The batching and the message encoder on arbitrary command lists. The
// input is split into commands at every line feed; a command may hold any
// other byte, non-ASCII ones included, and be of any length. Each run
// checks every message byte by byte, and the outcome against the batching
// rule worked out here from the command lengths alone.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batching.hpp"
#include "frame_check.hpp"
#include "fuzz_support.hpp"
#include "sbd_message.hpp"

namespace {

using trevane::ProcessingError;

std::vector<std::string> split_commands(std::string_view input) {
  std::vector<std::string> commands;
  if (input.empty()) return commands;
  for (;;) {
    const std::size_t end = input.find('\n');
    commands.emplace_back(input.substr(0, end));
    if (end == std::string_view::npos) return commands;
    input.remove_prefix(end + 1);
  }
}

std::string joined(const std::vector<std::string>& commands, std::size_t first, std::size_t count) {
  std::string text;
  for (std::size_t i = first; i < first + count; ++i) {
    if (i != first) text += ';';
    text += commands[i];
  }
  return text;
}

bool is_ascii(std::string_view command) {
  for (const char c : command) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The size of each batch, from the commands' lengths: a command joins the
// batch being filled while that batch is empty or while the total of
// length plus one over its commands stays below 264.
std::vector<std::size_t> batch_sizes(const std::vector<std::string>& commands) {
  std::vector<std::size_t> sizes;
  std::size_t total = 0;
  for (const std::string& command : commands) {
    if (sizes.empty() || total + command.size() + 1 >= 264) {
      sizes.push_back(0);
      total = 0;
    }
    ++sizes.back();
    total += command.size() + 1;
  }
  return sizes;
}

// What encoding one batch must give: InvalidAscii when any of its commands
// holds a byte of 0x80 or above, whatever its size; otherwise
// InputTooLarge when its payload exceeds 263 bytes.
std::optional<ProcessingError> batch_error(const std::vector<std::string>& commands, std::size_t first,
                                           std::size_t count) {
  std::size_t payload = 0;
  for (std::size_t i = first; i < first + count; ++i) {
    if (!is_ascii(commands[i])) return ProcessingError::InvalidAscii;
    payload += commands[i].size() + 1;
  }
  if (payload - 1 > 263) return ProcessingError::InputTooLarge;
  return std::nullopt;
}

void check_message(std::span<const std::uint8_t> message, std::string_view payload, std::size_t commands_in_batch) {
  const std::size_t length = payload.size();
  FUZZ_REQUIRE(message.size() == length + 7);
  FUZZ_REQUIRE(message.size() <= 270);
  FUZZ_REQUIRE(message[0] == 'X');
  FUZZ_REQUIRE(static_cast<std::size_t>(message[1]) * 256 + message[2] == length);
  FUZZ_REQUIRE(std::string_view(reinterpret_cast<const char*>(message.data()) + 3, length) == payload);

  unsigned sum = 0;
  for (std::size_t i = 0; i <= 2 + length; ++i) sum += message[i];
  sum &= 0xFFu;
  FUZZ_REQUIRE(message[3 + length] == '$');
  FUZZ_REQUIRE(message[4 + length] == 0x30 + (sum >> 4));
  FUZZ_REQUIRE(message[5 + length] == 0x30 + (sum & 0x0Fu));
  FUZZ_REQUIRE(message[6 + length] == '>');

  // A batch of several commands counts the separator after its last
  // command too, so its payload stays one byte below the encoder's limit.
  if (commands_in_batch > 1) FUZZ_REQUIRE(length <= 262);
  FUZZ_REQUIRE(!trevane::check_frame(message).has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> commands = split_commands(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::vector<std::size_t> sizes = batch_sizes(commands);

  // The expected outcome: the error of the earliest failing batch, if any.
  std::optional<ProcessingError> expected_error;
  std::size_t failing_first = 0;
  std::size_t failing_count = 0;
  for (std::size_t b = 0, first = 0; b < sizes.size() && !expected_error; first += sizes[b], ++b) {
    expected_error = batch_error(commands, first, sizes[b]);
    failing_first = first;
    failing_count = sizes[b];
  }

  const auto messages = trevane::cmd_strings_to_xmsgs(commands);

  if (expected_error) {
    FUZZ_REQUIRE(!messages && messages.error() == *expected_error);
    if (*expected_error == ProcessingError::InputTooLarge) {
      // Only a command that stands alone can be too large, and only at 264 bytes or more.
      FUZZ_REQUIRE(failing_count == 1 && commands[failing_first].size() >= 264);
    }
    return 0;
  }

  FUZZ_REQUIRE(messages.has_value());
  FUZZ_REQUIRE(messages->size() == sizes.size());
  std::string all_payloads;
  for (std::size_t b = 0, first = 0; b < sizes.size(); first += sizes[b], ++b) {
    const trevane::SbdMessage& message = (*messages)[b];
    check_message(message, joined(commands, first, sizes[b]), sizes[b]);
    if (b != 0) all_payloads += ';';
    all_payloads.append(reinterpret_cast<const char*>(message.data()) + 3, message.size() - 7);
  }
  FUZZ_REQUIRE(all_payloads == joined(commands, 0, commands.size()));
  return 0;
}
