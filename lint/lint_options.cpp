#include "lint_options.hpp"

#include <array>
#include <utility>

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
    if (arg == "--") return {};
    for (const ValueOption& option : kValueOptions) {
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
      const std::string_view next = argv[i + 1];
      if (next.starts_with("--") && next.size() > 2) {
        return std::string(option.name) + " needs a value (" + std::string(option.value) + "), not the option " +
               std::string(next);
      }
    }
  }
  return {};
}

}  // namespace

std::expected<Options, int> parse_lint_command_line(int argc, const char* const* argv) {
  Options options;
  CLI::App app{std::string(kAbout), program_file_name(argc > 0 ? argv[0] : nullptr, "sondrel-lint")};
  declare_help_and_version(app, kIdentity);
  CLI::Option* files = app.add_option("file", options.files, "command file to lint, '-' for standard input");
  CLI::Option* colour = app.add_flag("-c", options.colour, "enable color output");
  // The values are taken as given and judged below, in this program's words.
  std::vector<std::string> formats;
  CLI::Option* format = app.add_option("--format", formats, "output format: text (default) or json")
                            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                            ->expected(1)
                            ->allow_extra_args(false)
                            ->option_text("<text|json>");
  CLI::Option* plan = app.add_flag("--plan", options.plan, "show which lines form each SBD message");
  CLI::Option* werror = app.add_flag("--werror", options.werror, "report warnings as errors");
  std::vector<std::string> output_names;
  CLI::Option* output =
      app.add_option("-o,--output", output_names, "warn about SBD files of this output name left from a longer run")
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
          ->expected(1)
          ->allow_extra_args(false)
          ->option_text("<name>");
  std::vector<std::string> mnemonics;
  CLI::Option* commands = app.add_option("--commands", mnemonics, "list every command, or the one named, and exit")
                              ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                              ->expected(0, 1)
                              ->allow_extra_args(false)
                              ->option_text("[mnemonic]");

  app.callback([&] {
    if (formats.size() > 1) {
      throw CLI::ArgumentMismatch("--format was given more than once (" + quoted_list(formats) + "): give it once");
    }
    if (!formats.empty()) {
      if (formats.front() == "json") {
        options.format = Format::json;
      } else if (formats.front() != "text") {
        throw CLI::ArgumentMismatch("--format takes text or json, not " + in_quotes(formats.front()));
      }
    }
    if (output_names.size() > 1) {
      throw CLI::ArgumentMismatch("-o was given more than once (" + quoted_list(output_names) +
                                  "): give one output name");
    }
    if (commands->count() > 0) {
      // Its mnemonic may stand after other options, as in
      // --commands --format json PNB, where it reads as the one file.
      // (--commands without a value of its own holds one empty value.)
      const bool no_mnemonic = mnemonics.empty() || (mnemonics.size() == 1 && mnemonics.front().empty());
      if (no_mnemonic && options.files.size() == 1) {
        mnemonics = std::move(options.files);
        options.files.clear();
      } else if (files->count() > 0) {
        throw CLI::ArgumentMismatch("--commands takes no command file");
      }
      if (output->count() > 0) throw CLI::ArgumentMismatch("-o has no use with --commands: it lists no SBD files");
      if (plan->count() > 0) throw CLI::ArgumentMismatch("--plan has no use with --commands: it lints no file");
      return;
    }
    if (files->count() == 0) {
      throw CLI::ArgumentMismatch("The following required arguments were not provided:\n    <file>...");
    }
    if (output->count() > 0 && options.files.size() != 1) {
      throw CLI::ArgumentMismatch("-o names the SBD files of one command file: give exactly one file");
    }
  });
  if (const std::string mistake = missing_value(argc, argv); !mistake.empty()) {
    return std::unexpected(answer_usage_error(app, mistake, kExitUsage));
  }
  if (auto answered = parse_or_answer(app, argc, argv, {colour, format, plan, werror, output, commands}, kExitUsage)) {
    return std::unexpected(*answered);
  }
  if (!output_names.empty()) options.output_name = output_names.front();
  if (commands->count() > 0) options.commands = mnemonics.empty() ? std::string() : mnemonics.front();
  return options;
}

}  // namespace sondrel::lint
