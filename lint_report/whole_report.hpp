// One command file's whole report as one string, for front ends that take
// it at once (the browser page) and for tests: what sondrel-lint prints
// for a file of these bytes.
#pragma once

#include <string>
#include <string_view>

#include "lint.hpp"

namespace sondrel::lint {

// The JSON document of `--format=json` for the one file.
std::string json_report(std::string_view file, std::string_view bytes, const LintOptions& options);

// The text form for the one file.
std::string text_report(std::string_view file, std::string_view bytes, const LintOptions& options, bool colour);

}  // namespace sondrel::lint
