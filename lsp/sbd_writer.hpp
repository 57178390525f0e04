// Writing a document's SBD files as `sondrel FILE` writes them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "server.hpp"

namespace sondrel::lsp {

// The path of a file: URI ("file:///home/op/plan.txt", "%20" and such
// decoded, the host empty or "localhost"); none for any other URI.
std::optional<std::string> path_of_file_uri(std::string_view uri);

// Runs the checked road, `sondrel PATH`, on the file at `path` when it
// holds exactly `text`: the same checks, the same SBD files and names
// beside it, the same refusals (a rejected command, a file that is not
// UTF-8, an SBD file that would be the input itself). It runs in a child
// process, whose standard output and error are taken into the report, so
// that nothing of it reaches the protocol's stream. A file that differs
// from `text` (a document with changes not saved) is refused before
// anything runs. `message_count` is the number of messages the text
// makes, for the names of the files written.
WriteOutcome write_sbd_files_as_sondrel(const std::string& path, std::string_view text, std::size_t message_count);

}  // namespace sondrel::lsp
