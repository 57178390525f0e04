// Checking one command as the float will receive it.
//
// The float splits a message's payload at every ";", so a command that
// holds ";" reaches its interpreter as several lines: each piece between
// the ";" (an empty piece included) is parsed and run on its own. A command
// without ";" is a single piece.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "byte_escape.hpp"
#include "dependencies/jex.h"

namespace sondrel {

// Calls `on_piece(piece, offset)` for each piece of `command`, in order,
// where `offset` is the piece's first byte within `command`. The walk stops
// when `on_piece` returns false.
template <typename OnPiece>
void for_each_piece(std::string_view command, OnPiece&& on_piece) {
  std::size_t offset = 0;
  for (;;) {
    const std::size_t end = command.find(';', offset);
    const std::string_view piece = command.substr(offset, end == std::string_view::npos ? end : end - offset);
    if (!on_piece(piece, offset) || end == std::string_view::npos) return;
    offset = end + 1;
  }
}

// Runs one piece through the interpreter, which prints its report for it
// on standard output. The interpreter stops reading at a NUL inside the
// piece, as the float does. Not re-entrant, like the interpreter.
status_t check_piece(std::string_view piece);

// check_piece for a piece that stands in `text`, read where it stands: the
// byte after it holds the piece's NUL for the call and is then put back.
status_t check_piece_in_place(std::string& text, std::string_view piece);

// True when `command` holds a carriage return. The float's interpreter
// ends a command at a CR and silently drops what follows it, so such a
// command (a file with CR-only line ends is one long command) is refused
// as a whole.
constexpr bool holds_carriage_return(std::string_view command) { return command.find('\r') != std::string_view::npos; }

// Checks `command` piece by piece, in order, printing the interpreter's
// report for each piece run. Stops at the first refused piece and returns
// its status; otherwise STATUS_COMMAND_DEPRECATED when any piece was
// deprecated, else STATUS_OK. A command holding a carriage return is
// refused with STATUS_ERROR before any piece is run, so it prints nothing.
status_t check_command(std::string_view command);

// The same for a command that stands in `text`, each piece read where it
// stands (check_piece_in_place), so that nothing is copied. `text` is as it
// was when this returns.
status_t check_command_in_place(std::string& text, std::string_view command);

// check_command with the interpreter's report set aside in `report`
// (cleared first) instead of printed: the reports of the pieces run, in
// order. Fails with an errno value when a report cannot be set aside; the
// command is then not judged.
std::expected<status_t, int> check_command_captured(std::string_view command, std::string& report);

// True when `command` is printable ASCII without ';': a single piece that
// holds no carriage return, and that a verdict shows as it is.
inline bool is_plain_command(std::string_view command) { return is_printable_ascii(command, ';'); }

}  // namespace sondrel
