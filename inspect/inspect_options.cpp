/*
 * Declares the inspector's arguments to CLI11 and runs the parse through parse_or_answer. The
 * parser writes straight into `options`, which is returned only when the run should go on.
 * Otherwise the caller gets the exit status to end with.
 */
#include "inspect_options.hpp"

#include "command_line_layout.hpp"
#include "version.hpp"

namespace sondrel::inspect {
namespace {

constexpr ProgramIdentity kIdentity{"Sondrel-inspect", kVersion, kAuthors};

constexpr std::string_view kAbout =
    "An inspector for SBD message files and the mails that carry them.\n"
    "\n"
    "For each file it shows the name, the size and whether the frame is sound, naming the first\n"
    "wrong field, then checks every command of the payload with the float's own interpreter.\n"
    "The payload is split into commands at ';', so a ';' inside a command cannot be told from\n"
    "a separator and shows as two commands.\n"
    "A file whose name ends in .eml is read as a mail of one SBD message: its To address, its\n"
    "subject as a modem ID with the check digit's verdict, then its attachment as an SBD file.\n"
    "Exit status: 0 when every file is sound and every command accepted, 1 otherwise, 2 on a\n"
    "usage error, when standard output cannot be written or when memory runs out.";

}  // namespace

std::expected<InspectOptions, int> parse_inspect_command_line(int argc, const char* const* argv) {
  InspectOptions options;
  // `argc` can be 0, and then argv[0] names no program, so a null pointer goes in beside the fixed
  // name.
  CLI::App app{std::string(kAbout), program_file_name(argc > 0 ? argv[0] : nullptr, "sondrel-inspect")};
  declare_help_and_version(app, kIdentity);
  // Being required, a command line without a file does not parse, so inspect_files gets at least
  // one path.
  app.add_option("file", options.files, "SBD file, or .eml mail, to inspect")->required();
  CLI::Option* colour = app.add_flag("-c", options.colour, "enable color output");

  // The options are bound by reference and filled in here; before this call they hold only their
  // defaults.
  if (auto answered = parse_or_answer(app, argc, argv, {colour}, kExitUsage)) return std::unexpected(*answered);
  return options;
}

}  // namespace sondrel::inspect
