// The second half of a run: from a checked command list, or straight from
// the command file with -n, to SBD files.
#pragma once

#include <expected>
#include <string>
#include <vector>

namespace sondrel {

// Checked road: packs the verified commands into SBD messages, prints the
// message echo line, then writes and announces each SBD file. On failure,
// the error's display text. An SBD file that would be the input file
// itself is a fatal stop ("Open failed") before any file is written.
// Standard output may fail from here on (a reader that went away): every
// file is still written, and finish_run() then ends the run with status 1.
std::expected<void, std::string> generate_checked(std::vector<std::string> commands, const std::string& input_name,
                                                  const std::string& output_name);

// Unchecked road: prints the two notices and converts the command file
// without the check. On failure, the error's display text. Standard output
// may fail, as on the checked road.
std::expected<void, std::string> generate_unchecked(const std::string& input_name, const std::string& output_name);

}  // namespace sondrel
