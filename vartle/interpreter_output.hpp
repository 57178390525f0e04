// Running the interpreter with its report set aside instead of written to
// standard output, for the front ends that show the report elsewhere (the
// inspector) or not at all (the linter).
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "dependencies/jex.h"

namespace vartle {

// Runs process_command on `command` (handed to the interpreter as its bytes
// and one NUL) with the C stdout stream pointed at `report` for the call: `report` is cleared and then
// holds every byte the interpreter printed for the line. Standard output's
// descriptor and the file system are not touched, and whatever the tool has
// buffered for the real standard output stays there, in order.
// Fails with an errno value when the stream for the report cannot be made,
// and with ENOMEM when the report does not fit in memory.
std::expected<status_t, int> process_command_captured(std::string_view command, std::string& report);

// Runs process_command on `line`, a command's bytes followed by one NUL,
// read where it stands, with its report dropped. The report's bytes are
// not flushed per call: they go nowhere, a buffer at a time.
std::expected<status_t, int> process_command_quietly(const unsigned char* line);

}  // namespace vartle
