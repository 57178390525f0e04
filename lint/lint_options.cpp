#include "lint_options.hpp"

#include <map>

#include "command_line_layout.hpp"
#include "version.hpp"

namespace sondrel::lint {
namespace {

constexpr ProgramIdentity kIdentity{"Sondrel-lint", kVersion, "The sondrel developers"};

constexpr std::string_view kAbout =
    "A linter for float command files.\n"
    "\n"
    "Reports every problem of every command file in one run, each with its line, column and reason,\n"
    "found with the same reading and the same float interpreter as sondrel's own check: a file has an\n"
    "error exactly when 'sondrel FILE' would fail. Warnings point at commands the float accepts but\n"
    "likely not as meant. '-' reads standard input.\n"
    "Exit status: 0 when no file has an error, 1 when one has, 2 on a usage error or a file that\n"
    "cannot be read.";

}  // namespace

std::expected<Options, int> parse_lint_command_line(int argc, const char* const* argv) {
  Options options;
  CLI::App app{std::string(kAbout), program_file_name(argc > 0 ? argv[0] : nullptr, "sondrel-lint")};
  declare_help_and_version(app, kIdentity);
  CLI::Option* files = app.add_option("file", options.files, "command file to lint, '-' for standard input");
  CLI::Option* colour = app.add_flag("-c", options.colour, "enable color output");
  CLI::Option* format =
      app.add_option("--format", options.format, "output format: text (default) or json")
          ->transform(CLI::CheckedTransformer(std::map<std::string, Format>{{"text", Format::text}, {"json", Format::json}}))
          ->option_text("<text|json>");
  CLI::Option* plan = app.add_flag("--plan", options.plan, "show which lines form each SBD message");
  CLI::Option* werror = app.add_flag("--werror", options.werror, "report warnings as errors");
  std::string output_name;
  CLI::Option* output =
      app.add_option("-o,--output", output_name, "warn about SBD files of this output name left from a longer run");
  std::string mnemonic;
  CLI::Option* commands =
      app.add_option("--commands", mnemonic, "list every command, or the one named, and exit")->expected(0, 1);

  app.callback([&] {
    if (commands->count() > 0) {
      if (files->count() > 0) throw CLI::ArgumentMismatch("--commands takes no command file");
      return;
    }
    if (files->count() == 0) {
      throw CLI::ArgumentMismatch("The following required arguments were not provided:\n    <file>...");
    }
    if (output->count() > 0 && options.files.size() != 1) {
      throw CLI::ArgumentMismatch("-o names the SBD files of one command file: give exactly one file");
    }
  });
  if (auto answered =
          parse_or_answer(app, argc, argv, {colour, format, plan, werror, output, commands}, kExitUsage)) {
    return std::unexpected(*answered);
  }
  if (output->count() > 0) options.output_name = output_name;
  if (commands->count() > 0) options.commands = mnemonic;
  return options;
}

}  // namespace sondrel::lint
