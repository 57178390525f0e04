#include "lint_options.hpp"

#include <array>
#include <string>
#include <vector>

#include "command_line_layout.hpp"
#include "version.hpp"

namespace sondrel::lint {
namespace {

constexpr ProgramIdentity kIdentity{"Sondrel-lint", kVersion, kAuthors};

constexpr std::string_view kAbout =
    "A linter for float command files.\n"
    "\n"
    "Reports every problem of every command file in one run, each with its line, column and reason,\n"
    "found with the same reading and the same float interpreter as sondrel's own check: a file has an\n"
    "error exactly when 'sondrel FILE' would fail. Warnings point at commands the float accepts but\n"
    "likely not as meant. '-' reads standard input.\n"
    "Exit status: 0 when no file has an error, 1 when one has, 2 on a usage error or a file that\n"
    "cannot be read.";

// An option that takes a value, and what its value is, for the messages.
struct ValueOption {
  std::string_view name;   // "--format"
  std::string_view value;  // "text or json"
};

// --commands has no row because its value may be left out. "-o" has its own, so that a message
// names the form that was used.
constexpr std::array kValueOptions{ValueOption{"--format", "text or json"}, ValueOption{"--output", "an output name"},
                                   ValueOption{"-o", "an output name"}};

std::string in_quotes(std::string_view text) { return "'" + std::string(text) + "'"; }

// "'a', 'b'"
std::string quoted_list(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& value : values) text += (text.empty() ? "" : ", ") + in_quotes(value);
  return text;
}

// A value option left without its value: last on the command line, given
// as "--format=" with nothing after the "=", or followed by another long
// option, which the parser would take as its value. Empty when there is
// none.
std::string missing_value(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // What follows a bare "--" is a file name, even if it reads "--output".
    if (arg == "--") return {};
    for (const ValueOption& option : kValueOptions) {
      // Only the exact length matches: "--format=" has 9 characters against 8 in the name, while
      // "--format=json" is longer and goes on to the parser.
      if (option.name.starts_with("--") && arg.size() == option.name.size() + 1 && arg.starts_with(option.name) &&
          arg.back() == '=') {
        return in_quotes(arg) + " gives " + std::string(option.name) + " no value: it takes " +
               std::string(option.value);
      }
      // "-o" alone, or a cluster of switch letters that ends with it.
      const bool takes_next = arg == option.name || (option.name == "-o" && arg.size() > 2 && arg[0] == '-' &&
                                                     arg[1] != '-' && arg.back() == 'o');
      if (!takes_next) continue;
      if (i + 1 == argc) return std::string(option.name) + " needs a value: " + std::string(option.value);
      // The return above keeps i + 1 below argc. "-", "-c" and a bare "--" are not refused here
      // but left to the parser.
      const std::string_view next = argv[i + 1];
      if (next.starts_with("--") && next.size() > 2) {
        return std::string(option.name) + " needs a value (" + std::string(option.value) + "), not the option " +
               std::string(next);
      }
    }
  }
  return {};
}

// The options as declared to the parser, and the values it collects for
// them, taken as given and judged afterwards in this program's words.
struct Declared {
  std::vector<std::string> formats;
  std::vector<std::string> output_names;
  std::vector<std::string> mnemonics;
  CLI::Option* files = nullptr;
  CLI::Option* colour = nullptr;
  CLI::Option* format = nullptr;
  CLI::Option* plan = nullptr;
  CLI::Option* werror = nullptr;
  CLI::Option* output = nullptr;
  CLI::Option* commands = nullptr;
};

// A value option whose value is judged after parsing.
CLI::Option* add_value_option(CLI::App& app, const std::string& names, std::vector<std::string>& values,
                              const std::string& help, const std::string& shown) {
  return app.add_option(names, values, help)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->expected(1)
      ->allow_extra_args(false)
      ->option_text(shown);
}

void declare_options(CLI::App& app, Options& options, Declared& declared) {
  declared.files = app.add_option("file", options.files, "command file to lint, '-' for standard input");
  declared.colour = app.add_flag("-c", options.colour, "enable color output");
  declared.format =
      add_value_option(app, "--format", declared.formats, "output format: text (default) or json", "<text|json>");
  declared.plan = app.add_flag("--plan", options.plan, "show which lines form each SBD message");
  declared.werror = app.add_flag("--werror", options.werror, "report warnings as errors");
  declared.output = add_value_option(app, "-o,--output", declared.output_names,
                                     "warn about SBD files of this output name left from a longer run", "<name>");
  declared.commands = app.add_option("--commands", declared.mnemonics, "list every command, or the one named, and exit")
                          ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                          ->expected(0, 1)
                          ->allow_extra_args(false)
                          ->option_text("[mnemonic]");
}

// --format's value, and -o's, each given at most once.
void judge_values(const Declared& declared, Options& options) {
  if (declared.formats.size() > 1) {
    throw CLI::ArgumentMismatch("--format was given more than once (" + quoted_list(declared.formats) +
                                "): give it once");
  }
  if (!declared.formats.empty()) {
    if (declared.formats.front() == "json") {
      options.format = Format::json;
    } else if (declared.formats.front() != "text") {
      throw CLI::ArgumentMismatch("--format takes text or json, not " + in_quotes(declared.formats.front()));
    }
  }
  if (declared.output_names.size() > 1) {
    throw CLI::ArgumentMismatch("-o was given more than once (" + quoted_list(declared.output_names) +
                                "): give one output name");
  }
}

// --commands lists the catalogue and lints nothing. Its mnemonic may stand
// anywhere on the command line: when an option came between them, the
// parser took it for a file. (--commands without a value gives the parser
// an empty one.)
void judge_commands(Declared& declared, Options& options) {
  std::erase(declared.mnemonics, std::string());
  if (declared.mnemonics.empty() && !options.files.empty()) {
    declared.mnemonics.push_back(options.files.front());
    options.files.erase(options.files.begin());
  }
  if (!options.files.empty()) throw CLI::ArgumentMismatch("--commands takes no command file");
  if (declared.output->count() > 0) {
    throw CLI::ArgumentMismatch("-o has no use with --commands: it lists no SBD files");
  }
  if (declared.plan->count() > 0) throw CLI::ArgumentMismatch("--plan has no use with --commands: it lints no file");
}

// The files to lint, and -o's one file.
void judge_files(const Declared& declared, const Options& options) {
  if (declared.files->count() == 0) {
    throw CLI::ArgumentMismatch("The following required arguments were not provided:\n    <file>...");
  }
  if (declared.output->count() > 0 && options.files.size() != 1) {
    throw CLI::ArgumentMismatch("-o names the SBD files of one command file: give exactly one file");
  }
}

}  // namespace

std::expected<Options, int> parse_lint_command_line(int argc, const char* const* argv) {
  Options options;
  CLI::App app{std::string(kAbout), program_file_name(argc > 0 ? argv[0] : nullptr, "sondrel-lint")};
  declare_help_and_version(app, kIdentity);
  Declared declared;
  declare_options(app, options, declared);
  app.callback([&] {
    judge_values(declared, options);
    if (declared.commands->count() > 0) {
      judge_commands(declared, options);
    } else {
      judge_files(declared, options);
    }
  });
  if (const std::string mistake = missing_value(argc, argv); !mistake.empty()) {
    return std::unexpected(answer_usage_error(app, mistake, kExitUsage));
  }
  if (auto answered = parse_or_answer(
          app, argc, argv,
          {declared.colour, declared.format, declared.plan, declared.werror, declared.output, declared.commands},
          kExitUsage)) {
    return std::unexpected(*answered);
  }
  if (!declared.output_names.empty()) options.output_name = declared.output_names.front();
  if (declared.commands->count() > 0) {
    options.commands = declared.mnemonics.empty() ? std::string() : declared.mnemonics.front();
  }
  return options;
}

}  // namespace sondrel::lint
