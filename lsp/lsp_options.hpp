// sondrel-lsp's command line: help, version and usage errors.
#pragma once

#include <optional>

namespace sondrel::lsp {

// Nothing when the server is to run; otherwise the parse has answered by
// itself and the result is the exit status: help or version on standard
// output (0), a usage error on standard error (2).
std::optional<int> parse_lsp_command_line(int argc, const char* const* argv);

}  // namespace sondrel::lsp
