#include "command_check.hpp"

#include "interpreter_output.hpp"
#include "process_command.hpp"
#include "verdict.hpp"

namespace sondrel {

status_t check_piece(std::string_view piece) { return vartle::process_command(piece); }

status_t check_piece_in_place(std::string& text, std::string_view piece) {
  // The byte after the piece is a ';', a line end, white space, or the
  // string's own terminating NUL, which the call leaves a NUL.
  char& after = text[static_cast<std::size_t>(piece.data() - text.data()) + piece.size()];
  return vartle::process_command_in_place(piece, after);
}

namespace {

// The verdict of `command`, whose pieces `check` runs in order.
template <typename Check>
status_t check_pieces(std::string_view command, Check&& check) {
  if (holds_carriage_return(command)) return STATUS_ERROR;
  status_t verdict = STATUS_OK;
  for_each_piece(command, [&](std::string_view piece, std::size_t) {
    const status_t status = check(piece);
    if (!is_accepted(status)) {
      verdict = status;
      return false;
    }
    if (status == STATUS_COMMAND_DEPRECATED) verdict = STATUS_COMMAND_DEPRECATED;
    return true;
  });
  return verdict;
}

}  // namespace

status_t check_command(std::string_view command) { return check_pieces(command, check_piece); }

status_t check_command_in_place(std::string& text, std::string_view command) {
  return check_pieces(command, [&](std::string_view piece) { return check_piece_in_place(text, piece); });
}

std::expected<status_t, int> check_command_captured(std::string_view command, std::string& report) {
  report.clear();
  int error = 0;
  std::string piece_report;
  const status_t verdict = check_pieces(command, [&](std::string_view piece) {
    const auto status = vartle::process_command_captured(piece, piece_report);
    if (!status) {
      error = status.error();
      return STATUS_ERROR;
    }
    report += piece_report;
    return *status;
  });
  if (error != 0) return std::unexpected(error);
  return verdict;
}

}  // namespace sondrel
