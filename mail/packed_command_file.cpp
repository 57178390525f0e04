#include "packed_command_file.hpp"

#include <span>
#include <string_view>

#include "batching.hpp"
#include "lib.hpp"
#include "lint.hpp"
#include "process_file.hpp"
#include "report_output.hpp"
#include "text_file.hpp"
#include "text_output.hpp"

namespace sondrel::mail {
namespace {

// The commands of each message, cut by the encoder's own batching rule, so
// that message i carries group i.
std::vector<std::vector<std::string>> batches_of(const std::vector<std::string>& commands) {
  std::vector<std::vector<std::string>> batches;
  trevane::BatchSplitter splitter([&](std::span<const std::string_view> batch) {
    batches.emplace_back(batch.begin(), batch.end());
    return true;
  });
  for (const std::string& command : commands) splitter.add(command);
  splitter.finish();
  return batches;
}

std::expected<PackedFile, std::string> pack(std::vector<std::string> commands, bool unchecked) {
  PackedFile packed;
  packed.command_count = commands.size();
  auto batches = batches_of(commands);
  auto messages = trevane::cmd_strings_to_xmsgs(std::move(commands));
  if (!messages) {
    if (unchecked && messages.error() == trevane::ProcessingError::InputTooLarge) {
      return std::unexpected("input too large, consider splitting into multiple files");
    }
    return std::unexpected(std::string(trevane::text(messages.error())));
  }
  // The batches were cut by the rule the encoder follows; a message that
  // is not its batch joined by ";" would say in its text part what it does
  // not carry.
  if (batches.size() != messages->size()) return std::unexpected("the messages do not match their batches");
  for (std::size_t i = 0; i < batches.size(); ++i) {
    packed.messages.push_back({std::move(batches[i]), std::move((*messages)[i])});
  }
  return packed;
}

}  // namespace

std::expected<PackedFile, std::string> pack_command_file(std::string_view file, std::string_view bytes, bool unchecked,
                                                         bool colour) {
  if (unchecked) {
    if (auto utf8 = require_command_text(bytes); !utf8) return std::unexpected(utf8.error().text());
    return pack(trevane::unchecked_command_lines(bytes), true);
  }
  lint::StringOutput report;
  lint::TextReport renderer(report, colour);
  renderer.begin_file(file);
  const lint::FileOutcome outcome = lint::lint_text(bytes, {}, renderer);
  renderer.end_file(outcome);
  if (outcome.has_error()) return std::unexpected(report.take());
  auto packed = pack(command_lines(bytes), false);
  if (packed && outcome.warnings > 0) packed->warnings = report.take();
  return packed;
}

}  // namespace sondrel::mail
