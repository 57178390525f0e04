// Converting a command file straight to SBD files, without the syntax
// check: the encoder's entry for the unchecked road.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "io_error.hpp"
#include "sbd_message.hpp"

namespace trevane {

// The lines of `text` that are commands on this road, copied whole: every
// line but empty ones and those whose very first character is "!", "/" or
// ";". Nothing is trimmed, and "=" starts a command, not a comment.
std::vector<std::string> unchecked_command_lines(std::string_view text);

// This road's words for a batch that cannot be one message: "invalid
// ascii", or "input too large, consider splitting into multiple files".
std::string_view unchecked_fault_text(ProcessingError error);

// Reads the command file at `input_path`, packs its commands into messages
// and writes message i to "<output_name>.<i>.sbd". Prints nothing. A file
// that cannot be opened fails with the reader's error, marked as the fatal
// stop "failed to open file"; otherwise fails with the operating-system error, "stream did not contain valid
// UTF-8", "invalid ascii", "input too large, consider splitting into
// multiple files", "failed to write whole buffer" or "the output file is
// the input file"; an error about a file ends with ": " and its path. No
// file is written unless every message could be made and none of the
// files is the input itself; files written before a failed one stay as
// written.
std::expected<void, sondrel::IoError> process_file(const std::string& input_path, const std::string& output_name);

}  // namespace trevane
