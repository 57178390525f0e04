// The JSON forms of lint reports and of the command catalogue.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "catalogue.hpp"
#include "diagnostic.hpp"

namespace sondrel::lint {

// The JSON document for a set of reports, one per input file: "files",
// each with "file", "diagnostics" and, when asked for, "plan"; then the
// "errors" and "warnings" totals. UTF-8, ends with a line feed.
std::string render_json(std::span<const FileReport> reports);

// The whole command catalogue as one JSON document: "commands", one object
// per row in table order. Ends with a line feed.
std::string catalogue_json();

// The same document for `rows` only.
std::string catalogue_json(std::span<const CommandRow> rows);

// `text` as a JSON string with its quotes; bytes that are not UTF-8 become
// U+FFFD.
std::string json_string(std::string_view text);

}  // namespace sondrel::lint
