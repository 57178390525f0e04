#include "command_line_layout.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "ascii_case.hpp"
#include "byte_escape.hpp"
#include "fatal_stop.hpp"
#include "standard_streams.hpp"

namespace sondrel {
namespace {

constexpr std::string_view kIndent = "    ";

// "-c" or "-h, --help": the switch's short and long names.
std::string switch_names(const CLI::Option* option) {
  std::string names;
  for (const std::string& name : option->get_snames()) names += (names.empty() ? "-" : ", -") + name;
  for (const std::string& name : option->get_lnames()) names += (names.empty() ? "--" : ", --") + name;
  return names;
}

std::string sort_key(const CLI::Option* option) { return ascii_lowercase(switch_names(option)); }

std::vector<const CLI::Option*> positionals(const CLI::App* app) {
  return app->get_options([](const CLI::Option* o) { return o->get_positional(); });
}

// "<name>", with "..." after a value that may be given several times.
std::string value_label(const CLI::Option* positional, char open = '<', char close = '>') {
  const char* more = positional->get_items_expected_max() > 1 ? "..." : "";
  return fmt::format("{}{}{}{}", open, positional->get_name(), close, more);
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

class HelpFormatter : public CLI::Formatter {
 public:
  explicit HelpFormatter(const ProgramIdentity& identity) : identity_(identity) {}

  std::string make_usage(const CLI::App* app, std::string name) const override {
    std::string usage = fmt::format("USAGE:\n{}{} [FLAGS]", kIndent, name);
    for (const CLI::Option* positional : positionals(app)) {
      usage += " " + (positional->get_required() ? value_label(positional) : value_label(positional, '[', ']'));
    }
    return usage + "\n";
  }

  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode) const override {
    std::vector<const CLI::Option*> switches =
        app->get_options([](const CLI::Option* o) { return !o->get_positional(); });
    std::ranges::sort(switches, {}, sort_key);
    std::vector<std::pair<std::string, std::string>> flag_rows;
    for (const CLI::Option* option : switches) {
      const std::string& value = option->get_option_text();
      flag_rows.emplace_back(switch_names(option) + (value.empty() ? "" : " " + value), option->get_description());
    }
    std::vector<std::pair<std::string, std::string>> arg_rows;
    for (const CLI::Option* positional : positionals(app)) {
      arg_rows.emplace_back(value_label(positional), positional->get_description());
    }
    // A program without arguments has no ARGS section.
    std::string args;
    if (!arg_rows.empty()) {
      args = "\nARGS:\n";
      args += two_columns(arg_rows);
    }
    return fmt::format("{} {}\n{}\n{}\n\n{}\nFLAGS:\n{}{}", identity_.display_name, identity_.version, identity_.author,
                       app->get_description(), make_usage(app, name), two_columns(flag_rows), args);
  }

 private:
  ProgramIdentity identity_;
};

// The text may quote an argument as typed: its control characters are
// shown escaped, line by line, so that the text keeps its own line breaks.
std::string lines_escaped(std::string_view text) {
  std::string out;
  for (;;) {
    const std::size_t end = text.find('\n');
    out += control_escaped(text.substr(0, end));
    if (end == std::string_view::npos) return out;
    out += '\n';
    text.remove_prefix(end + 1);
  }
}

std::string usage_error_text(const CLI::App& app, const CLI::Error& error) {
  if (error.get_name() != "RequiredError") return error.what();
  std::string text = "The following required arguments were not provided:";
  for (const CLI::Option* positional : positionals(&app)) {
    if (positional->get_required() && positional->count() == 0)
      text += fmt::format("\n{}{}", kIndent, value_label(positional));
  }
  return text;
}

// Every argument that begins with one "-" is a cluster of one-letter
// switches, and each of its letters must be one: "-c0" is a usage error,
// not -c and a file named "-0" (the parser would read a value there). A
// letter that names an option taking a value ends the cluster: the rest of
// the argument, or else the next argument, is that value. Arguments after
// "--" are values.
void require_known_switch_letters(const CLI::App& app, int argc, const char* const* argv) {
  std::string switches;     // letters of flags
  std::string with_values;  // letters of options that take a value
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_snames())
      (option->get_expected_max() > 0 ? with_values : switches) += name;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") return;
    if (arg.size() < 2 || arg[0] != '-' || arg[1] == '-') continue;
    for (std::size_t at = 1; at < arg.size(); ++at) {
      if (with_values.find(arg[at]) != std::string::npos) {
        if (at + 1 == arg.size()) ++i;  // the value is the next argument
        break;
      }
      if (switches.find(arg[at]) == std::string::npos) throw CLI::ExtrasError({std::string{'-', arg[at]}});
    }
  }
}

}  // namespace

std::string program_file_name(const char* argv0, std::string_view fallback) {
  const std::string path = argv0 != nullptr ? argv0 : std::string(fallback);
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void declare_help_and_version(CLI::App& app, const ProgramIdentity& identity) {
  app.formatter(std::make_shared<HelpFormatter>(identity));
  app.set_help_flag("-h,--help", "Prints help information");
  app.set_version_flag("-V,--version", fmt::format("{} {}", identity.display_name, identity.version),
                       "Prints version information");
}

std::optional<int> parse_or_answer(CLI::App& app, int argc, const char* const* argv,
                                   std::initializer_list<const CLI::Option*> single_switches, int usage_error_status) {
  try {
    require_known_switch_letters(app, argc, argv);
    app.parse(argc, argv);
    for (const CLI::Option* flag : single_switches) {
      if (flag->count() > 1) {
        throw CLI::ArgumentMismatch(fmt::format(
            "The argument '{}' was provided more than once, but cannot be used multiple times", switch_names(flag)));
      }
    }
  } catch (const CLI::CallForHelp&) {
    write_stdout(app.help());
    return kExitSuccess;
  } catch (const CLI::CallForVersion& version) {
    write_stdout(fmt::format("{}\n", version.what()));
    return kExitSuccess;
  } catch (const CLI::ParseError& error) {
    return answer_usage_error(app, usage_error_text(app, error), usage_error_status);
  }
  return std::nullopt;
}

int answer_usage_error(const CLI::App& app, std::string_view what, int usage_error_status) {
  const auto formatter = std::static_pointer_cast<CLI::Formatter>(app.get_formatter());
  write_stderr(fmt::format("error: {}\n\n{}\nFor more information try --help\n", lines_escaped(what),
                           formatter->make_usage(&app, app.get_name())));
  return usage_error_status;
}

}  // namespace sondrel
