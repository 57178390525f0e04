// Inspecting SBD files: what each holds and whether the float would take it.
//
// The report on standard output, one line per item, every line a key, ": "
// and its value; one empty line between two files:
//
//   file: NAME                      (bold while styling is active)
//   (an SBD file's message as message_inspection.hpp shows it, or a
//    mail as eml_inspection.hpp does)
//
// After the last file, an empty line, the warnings about gaps in the files'
// numbers (see file_numbering.hpp), each as "warning: TEXT", and the
// summary line (see inspection_tally.hpp).
//
// An unreadable file gets "file: NAME" and "unreadable: " with the
// operating-system error instead.
#pragma once

#include <string>
#include <vector>

namespace sondrel::inspect {

// Prints the report of every file in order, then the warnings and the
// summary line, and returns true when every file was read, is sound and has
// every command accepted. Of each file at most 271 bytes are read: a file
// longer than the largest message (270 bytes) is judged by its size alone,
// "size: N bytes" (or "more than 270 bytes" where only reading it all would
// tell) and "frame: unsound: size: expected at most 270 bytes, found N" (or
// "found more"). File names are shown with control characters escaped.
bool inspect_files(const std::vector<std::string>& paths, bool colour);

}  // namespace sondrel::inspect
