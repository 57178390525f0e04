// The text form of lint reports, as compilers print theirs, and of the
// command catalogue.
#pragma once

#include <string>

#include "catalogue.hpp"
#include "diagnostic.hpp"

namespace sondrel::lint {

// For each diagnostic "FILE:LINE:COL: error: message [code]" (no LINE:COL
// for the file as a whole), then the line as read and a caret line under
// the characters concerned; then, when the report holds a plan, one line
// per SBD message. With `colour`: the position bold, "error" red,
// "warning" yellow, the caret line green.
std::string render_text(const FileReport& report, bool colour);

// "lines 3-5, 7": line numbers with runs joined.
std::string line_list(const std::vector<std::size_t>& lines);

// The catalogue as a table, one row per command, under a header line.
std::string catalogue_table(std::span<const CommandRow> rows);

}  // namespace sondrel::lint
