#include "lsp_options.hpp"

#include "command_line_layout.hpp"
#include "exit_status.hpp"
#include "version.hpp"

namespace sondrel::lsp {
namespace {

constexpr ProgramIdentity kIdentity{"Sondrel-lsp", kVersion, kAuthors};

constexpr std::string_view kAbout =
    "A language server for float command files.\n"
    "\n"
    "Speaks the Language Server Protocol on standard input and output: the\n"
    "problems sondrel-lint finds, hover, completion, quick fixes and where each\n"
    "SBD message ends, while the file is edited. Editors start it themselves.";

}  // namespace

std::optional<int> parse_lsp_command_line(int argc, const char* const* argv) {
  CLI::App app{std::string(kAbout), program_file_name(argc > 0 ? argv[0] : nullptr, "sondrel-lsp")};
  declare_help_and_version(app, kIdentity);
  // Clients that start a server on standard input and output often say so
  // with --stdio; it is the only way this one talks.
  bool stdio = false;
  CLI::Option* stdio_flag = app.add_flag("--stdio", stdio, "talk on standard input and output (the default)");
  return parse_or_answer(app, argc, argv, {stdio_flag}, kExitUsage);
}

}  // namespace sondrel::lsp
