// Writing JSON strings for the page.
#pragma once

#include <string>
#include <string_view>

namespace sondrel::web {

// Appends `text` (UTF-8) as a JSON string, quotes included: the quote, the
// backslash and control characters escaped, everything else as it is.
void append_json_string(std::string& out, std::string_view text);

}  // namespace sondrel::web
