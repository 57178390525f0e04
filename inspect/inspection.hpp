// Inspecting SBD files: what each holds and whether the float would take it.
//
// The report on standard output, one line per item, every line a key, ": "
// and its value; one empty line between two files:
//
//   file: NAME                      (bold while styling is active)
//   size: N bytes
//   frame: sound | frame: unsound: FIRST WRONG FIELD
//   payload: N bytes, M commands | payload: not located
//   command I: VERDICT              (one per command, from 1)
//   report: LINE                    (the interpreter's lines for a rejected command)
//
// After the last file, an empty line, the warnings about gaps in the files'
// numbers (see file_numbering.hpp), each as "warning: TEXT", and the
// summary line (see inspection_tally.hpp).
//
// An unreadable file gets "file: NAME" and "unreadable: " with the
// operating-system error instead. The payload is located when the length
// field agrees with the file's size; its commands are then checked even if
// another field is wrong. Commands and report lines are shown with bytes
// escaped as in the message echo, so each stays on one line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "inspection_tally.hpp"

namespace sondrel {

// Prints the report for the bytes of one message (from the size line on),
// adds what it found to `tally`, and returns true when the frame is sound
// and every command accepted. `colour` colours the verdicts as the verifier
// does, and "sound" green and "unsound" red; it is to be true only while
// styling is active, since coloured verdicts drop their words.
bool inspect_message(std::span<const std::uint8_t> message, bool colour, InspectionTally& tally);

// Prints the report of every file in order, then the warnings and the
// summary line, and returns true when every file was read, is sound and has
// every command accepted. Of each file at most 271 bytes are read: a file
// longer than the largest message (270 bytes) is judged by its size alone,
// "size: N bytes" (or "more than 270 bytes" where only reading it all would
// tell) and "frame: unsound: size: expected at most 270 bytes, found N" (or
// "found more"). File names are shown with control characters escaped.
bool inspect_files(const std::vector<std::string>& paths, bool colour);

}  // namespace sondrel
