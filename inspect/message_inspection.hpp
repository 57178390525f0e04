// Inspecting the bytes of one SBD message, from a file or a mail's
// attachment: its size, its frame field by field, and each command of its
// payload as the float would judge it.
//
//   size: N bytes
//   frame: sound | frame: unsound: FIRST WRONG FIELD
//   payload: N bytes, M commands | payload: not located
//   command I: VERDICT              (one per command, from 1)
//   report: LINE                    (why a command is rejected: the interpreter's lines)
//
// The payload is located when the length field agrees with the message's
// size; its commands are then checked even if another field is wrong. Each
// command is judged as sondrel's checked road judges it (a command holding
// a carriage return is rejected), and shown in sondrel's words: its verdict
// with control characters escaped, so each line stays one line.
#pragma once

#include <cstdint>
#include <span>

#include "inspection_tally.hpp"

namespace sondrel::inspect {

// Prints the report for the bytes of one message (from the size line on),
// adds what it found to `tally`, and returns true when the frame is sound
// and every command accepted. `colour` colours the verdicts as the verifier
// does, and "sound" green and "unsound" red; it is to be true only while
// styling is active, since coloured verdicts drop their words.
bool inspect_message(std::span<const std::uint8_t> message, bool colour, InspectionTally& tally);

}  // namespace sondrel::inspect
