// The second half of a run: from a checked command list, or straight from
// the command file with -n, to SBD files.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "io_error.hpp"

namespace sondrel {

// Checked road: packs the commands of `text`, a command file's text whose
// every command has been verified, into SBD messages, prints the
// message echo line, then writes and announces each SBD file. Fails with
// the encoder's error; with "the output file is the input file", marked as
// the fatal stop "Open failed", before any file is written when an SBD file
// would be the input file itself; or with the error of the first SBD file
// that could not be written, marked as its fatal stop.
// Standard output may fail from here on (a reader that went away): every
// file is still written, and finish_run() then ends the run with status 1.
std::expected<void, IoError> generate_checked(std::string_view text, const std::string& input_name,
                                              const std::string& output_name);

// Unchecked road: prints the two notices and converts the command file
// without the check. Fails as process_file does. Standard output may fail,
// as on the checked road.
std::expected<void, IoError> generate_unchecked(const std::string& input_name, const std::string& output_name);

}  // namespace sondrel
