/*
 * Packs a command file by one of two roads that meet in pack(). The unchecked road requires only
 * acceptable command text and takes its lines; the checked one lints the whole text first and goes
 * on only when no error was found.
 */
#include "packed_command_file.hpp"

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

std::expected<PackedFile, std::string> pack(const std::vector<std::string>& commands, bool unchecked) {
  auto messages = trevane::messages_with_commands(commands);
  if (!messages) {
    // Both roads batch alike; the flag only chooses the wording of the failure.
    return std::unexpected(
        std::string(unchecked ? trevane::unchecked_fault_text(messages.error()) : trevane::text(messages.error())));
  }
  PackedFile packed;
  packed.command_count = commands.size();
  packed.messages = std::move(*messages);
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
  // Warnings do not stop the packing. They are kept beside the messages, and dropped when packing
  // fails, as the error then takes the result's place.
  if (packed && outcome.warnings > 0) packed->warnings = report.take();
  return packed;
}

}  // namespace sondrel::mail
