#include "command_line.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include "fatal_stop.hpp"
#include "standard_streams.hpp"

namespace sondrel {
namespace {

constexpr std::string_view kAuthor = "The sondrel developers";

// Kept byte for byte, "\r\n" line breaks included, with no line end after
// the last line.
constexpr std::string_view kAbout =
    "A syntax checker and SBD generator.\r\n"
    "\r\n"
    "Provide a file with a float command on each line.\r\n"
    "Comments can be marked with '//', '!', ';', or '='\r\n"
    "This program will check each command and will output an SBD file if all commands are valid.\r\n"
    "These SBD files can be mailed with your favorite email client to the float!";

constexpr std::string_view kIndent = "    ";

std::string program_file_name(const char* argv0) {
  const std::string path = argv0 != nullptr ? argv0 : "sondrel";
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "-c" or "-h, --help": the switch's short and long names.
std::string switch_names(const CLI::Option* option) {
  std::string names;
  for (const std::string& name : option->get_snames()) names += (names.empty() ? "-" : ", -") + name;
  for (const std::string& name : option->get_lnames()) names += (names.empty() ? "--" : ", --") + name;
  return names;
}

std::string sort_key(const CLI::Option* option) {
  std::string key = switch_names(option);
  std::ranges::transform(key, key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return key;
}

// Lines of "name  description" with the descriptions in one column.
std::string two_columns(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.first.size());
  std::string out;
  for (const auto& [name, description] : rows) {
    out += fmt::format("{}{:<{}}    {}\n", kIndent, name, width, description);
  }
  return out;
}

// Help laid out as: name and version, author, about text, USAGE, FLAGS
// (sorted by switch letter) and ARGS.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App* app, std::string name) const override {
    std::string usage = fmt::format("USAGE:\n{}{} [FLAGS]", kIndent, name);
    for (const CLI::Option* positional : positionals(app)) {
      const std::string& value = positional->get_name();
      usage += positional->get_required() ? fmt::format(" <{}>", value) : fmt::format(" [{}]", value);
    }
    return usage + "\n";
  }

  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode) const override {
    std::vector<const CLI::Option*> switches = app->get_options([](const CLI::Option* o) { return !o->get_positional(); });
    std::ranges::sort(switches, {}, sort_key);
    std::vector<std::pair<std::string, std::string>> flag_rows;
    for (const CLI::Option* option : switches) flag_rows.emplace_back(switch_names(option), option->get_description());
    std::vector<std::pair<std::string, std::string>> arg_rows;
    for (const CLI::Option* positional : positionals(app)) {
      arg_rows.emplace_back(fmt::format("<{}>", positional->get_name()), positional->get_description());
    }
    return fmt::format("{} {}\n{}\n{}\n\n{}\nFLAGS:\n{}\nARGS:\n{}", kDisplayName, kVersion, kAuthor,
                       app->get_description(), make_usage(app, name), two_columns(flag_rows),
                       two_columns(arg_rows));
  }

 private:
  static std::vector<const CLI::Option*> positionals(const CLI::App* app) {
    return app->get_options([](const CLI::Option* o) { return o->get_positional(); });
  }
};

std::string usage_error_text(const CLI::Error& error) {
  if (error.get_name() == "RequiredError") {
    return fmt::format("The following required arguments were not provided:\n{}<if>", kIndent);
  }
  return error.what();
}

}  // namespace

std::expected<Options, int> parse_command_line(int argc, const char* const* argv) {
  Options options;
  const std::string name = program_file_name(argc > 0 ? argv[0] : nullptr);

  CLI::App app{std::string(kAbout), name};
  auto formatter = std::make_shared<HelpFormatter>();
  app.formatter(formatter);
  app.set_help_flag("-h,--help", "Prints help information");
  app.set_version_flag("-V,--version", fmt::format("{} {}", kDisplayName, kVersion), "Prints version information");
  app.add_option("if", options.input_name, "input filename")->required();
  CLI::Option* output = app.add_option("of", options.output_name, "output filename");
  CLI::Option* no_checking = app.add_flag("-n", options.no_checking, "disable syntax checking, just output .sbd file");
  CLI::Option* colour = app.add_flag("-c", options.colour, "enable color output");

  try {
    app.parse(argc, argv);
    for (const CLI::Option* flag : {no_checking, colour}) {
      if (flag->count() > 1) {
        throw CLI::ArgumentMismatch(
            fmt::format("The argument '{}' was provided more than once, but cannot be used multiple times",
                        switch_names(flag)));
      }
    }
  } catch (const CLI::CallForHelp&) {
    write_stdout(app.help());
    return std::unexpected(kExitSuccess);
  } catch (const CLI::CallForVersion& version) {
    write_stdout(fmt::format("{}\n", version.what()));
    return std::unexpected(kExitSuccess);
  } catch (const CLI::ParseError& error) {
    write_stderr(fmt::format("error: {}\n\n{}\nFor more information try --help\n", usage_error_text(error),
                             formatter->make_usage(&app, name)));
    return std::unexpected(kExitFailure);
  }

  if (output->count() == 0) options.output_name = options.input_name;
  return options;
}

}  // namespace sondrel
