// One piece of a command through the float's interpreter, with its report
// set aside, and what the interpreter's record of the parse says about it.
#pragma once

#include <cstddef>
#include <expected>
#include <string_view>

#include "finding.hpp"
#include "interpreter_output.hpp"

namespace sondrel::lint {

// Where a piece stands in its line.
struct PiecePlace {
  std::string_view line;       // the line as read
  std::string_view command;    // the whole command the piece belongs to
  std::size_t command_offset;  // the command's first byte in the line
  std::size_t piece_offset;    // the piece's first byte in the command
};

// Runs `piece` as the checked road does, as its bytes and one NUL through
// the interpreter's entry, and adds a finding for each refusal or doubtful
// acceptance the parse record shows. `after` is the byte that follows the
// piece in its buffer: it holds the NUL while the interpreter reads the
// piece where it stands, and its own value again before this returns.
// Returns the interpreter's status, or an errno value when its report
// could not be set aside (then nothing ran). Not re-entrant, like the
// interpreter.
std::expected<status_t, int> lint_piece(std::string_view piece, char& after, const PiecePlace& place,
                                        Findings& findings);

}  // namespace sondrel::lint
