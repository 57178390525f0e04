// sondrel-lint: every problem of every command file in one run, each with
// its line, column and reason; the catalogue of commands as a reference.
#include <string>
#include <vector>

#include "byte_escape.hpp"
#include "catalogue.hpp"
#include "fatal_stop.hpp"
#include "json_output.hpp"
#include "leftover_sbd_files.hpp"
#include "lint.hpp"
#include "lint_options.hpp"
#include "standard_streams.hpp"
#include "stdout_buffer.hpp"
#include "styling.hpp"
#include "suggestions.hpp"
#include "text_file.hpp"
#include "text_output.hpp"

namespace sondrel::lint {
namespace {

constexpr std::string_view kStandardInput = "-";

int list_commands(const Options& options) {
  std::vector<CommandRow> rows;
  if (options.commands->empty()) {
    rows.assign(command_rows().begin(), command_rows().end());
  } else if (const CommandRow* row = find_command(*options.commands)) {
    rows.push_back(*row);
  } else {
    write_stderr("sondrel-lint: no command '" + control_escaped(*options.commands) + "'" + suggestion_text(*options.commands) + "\n");
    return kExitUsage;
  }
  if (options.format == Format::json) {
    write_stdout(catalogue_json(rows));
  } else {
    write_stdout(catalogue_table(rows));
  }
  return kExitSuccess;
}

int lint_files(const Options& options) {
  const LintOptions lint_options{options.plan, options.werror};
  const bool colour = options.colour && styling_active();
  std::vector<FileReport> reports;  // kept for the JSON document only
  bool unreadable = false;
  bool any_error = false;
  for (const std::string& file : options.files) {
    const bool standard_input = file == kStandardInput;
    auto bytes = read_whole_file(standard_input ? "/dev/stdin" : file);
    if (!bytes) {
      write_stderr("sondrel-lint: " + control_escaped(file) + ": " + bytes.error().error.text() + "\n");
      unreadable = true;
      continue;
    }
    FileReport report = lint_text(standard_input ? "<stdin>" : file, *bytes, lint_options);
    if (options.output_name && report.message_count) {
      add_leftover_warnings(report, *options.output_name, *report.message_count,
                            leftover_sbd_numbers(*options.output_name, *report.message_count), options.werror);
    }
    any_error = any_error || report.has_error();
    if (options.format == Format::json) {
      reports.push_back(std::move(report));
    } else {
      write_stdout(render_text(report, colour));
    }
  }
  if (options.format == Format::json) write_stdout(render_json(reports));
  if (unreadable) return kExitUsage;
  return any_error ? kExitFailure : kExitSuccess;
}

}  // namespace
}  // namespace sondrel::lint

int main(int argc, char** argv) {
  sondrel::buffer_stdout();
  auto options = sondrel::lint::parse_lint_command_line(argc, argv);
  if (!options) return sondrel::finish_run(options.error());
  if (options->commands) return sondrel::finish_run(sondrel::lint::list_commands(*options));
  return sondrel::finish_run(sondrel::lint::lint_files(*options));
}
