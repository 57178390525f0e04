/*
 * Binds the program's arguments to the fields of an Options value through a CLI11 parser, then
 * returns either those filled fields or the exit status to end with.
 */
#include "command_line.hpp"

#include "command_line_layout.hpp"
#include "fatal_stop.hpp"

namespace sondrel {
namespace {

constexpr ProgramIdentity kIdentity{kDisplayName, kVersion, kAuthors};

// Kept byte for byte, "\r\n" line breaks included, with no line end after
// the last line.
constexpr std::string_view kAbout =
    "A syntax checker and SBD generator.\r\n"
    "\r\n"
    "Provide a file with a float command on each line.\r\n"
    "Comments can be marked with '/', '!', ';', or '='\r\n"
    "This program will check each command and will output an SBD file if all commands are valid.\r\n"
    "These SBD files can be mailed with your favorite email client to the float!";

}  // namespace

std::expected<Options, int> parse_command_line(int argc, const char* const* argv) {
  Options options;
  CLI::App app{std::string(kAbout), program_file_name(argc > 0 ? argv[0] : nullptr, "sondrel")};
  declare_help_and_version(app, kIdentity);
  // Names without a dash make positional arguments; the parser writes through references, so
  // `options` must outlive the parse.
  app.add_option("if", options.input_name, "input filename")->required();
  CLI::Option* output = app.add_option("of", options.output_name, "output filename");
  CLI::Option* no_checking = app.add_flag("-n", options.no_checking, "disable syntax checking, just output .sbd file");
  CLI::Option* colour = app.add_flag("-c", options.colour, "enable color output");

  // Tests for presence, not for a nonzero status: help answers with 0 and must still end the run.
  if (auto answered = parse_or_answer(app, argc, argv, {no_checking, colour}, kExitFailure)) {
    return std::unexpected(*answered);
  }
  // Valid only after the parse, which sets both the count and the input name: `plan` alone gives
  // the output name "plan".
  if (output->count() == 0) options.output_name = options.input_name;
  return options;
}

}  // namespace sondrel
