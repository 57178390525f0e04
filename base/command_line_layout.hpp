// The layout the programs share for their command lines: help, version and
// usage errors, and the parse that answers them.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

namespace sondrel {

struct ProgramIdentity {
  std::string_view display_name;  // first word of the help and version lines
  std::string_view version;
  std::string_view author;  // second line of the help
};

// The file name of the program as invoked, without directories; `fallback`
// when the system gave none.
std::string program_file_name(const char* argv0, std::string_view fallback);

// Declares -h/--help ("Prints help information") and -V/--version ("Prints
// version information") on `app` and lays its help out as: name and
// version, author, the app's description as stored, an empty line, USAGE
// ("<name>" for a required value, "[name]" for an optional one, "..." after
// one that takes several), FLAGS sorted by switch letter (each followed by
// its option text, such as "<name>", when it has one), ARGS.
void declare_help_and_version(CLI::App& app, const ProgramIdentity& identity);

// Parses the command line into `app`. Returns nothing when the run goes on;
// otherwise the parse has been answered and the result is the exit status:
// 0 after help or version on standard output, `usage_error_status` after a
// usage error on standard error ("error: ", what is wrong with control
// characters escaped, the usage and a pointer to --help). Each of
// `single_switches` may be given once at most, and every letter of an
// argument that begins with a single "-" must be a switch ("-c0" is a
// usage error), up to an argument "--".
// Writes a usage error to standard error as parse_or_answer() does, with
// `what` as what is wrong, and returns `usage_error_status`.
int answer_usage_error(const CLI::App& app, std::string_view what, int usage_error_status);

std::optional<int> parse_or_answer(CLI::App& app, int argc, const char* const* argv,
                                   std::initializer_list<const CLI::Option*> single_switches, int usage_error_status);

}  // namespace sondrel
