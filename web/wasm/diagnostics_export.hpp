// The diagnostics document for one command file, as the page shows it.
#pragma once

#include <string>
#include <string_view>

namespace sondrel::web {

// The JSON document for the command file's raw `bytes` shown under
// `display_name`, in the shape sondrel-lint --format=json --plan prints.
std::string diagnostics_json(std::string_view display_name, std::string_view bytes);

}  // namespace sondrel::web
