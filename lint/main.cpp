// sondrel-lint: every problem of every command file in one run, each with
// its line, column and reason; the catalogue of commands as a reference.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "byte_escape.hpp"
#include "catalogue.hpp"
#include "fatal_stop.hpp"
#include "json_output.hpp"
#include "leftover_sbd_files.hpp"
#include "lint.hpp"
#include "lint_options.hpp"
#include "out_of_memory.hpp"
#include "run_finish.hpp"
#include "standard_streams.hpp"
#include "stdout_buffer.hpp"
#include "styling.hpp"
#include "suggestions.hpp"
#include "text_file.hpp"
#include "text_output.hpp"

namespace sondrel::lint {
namespace {

constexpr std::string_view kProgram = "sondrel-lint";
constexpr std::string_view kStandardInput = "-";

// The report goes to standard output as it is rendered, through its one
// buffer.
class StandardOutput final : public ReportOutput {
 public:
  void write(std::string_view text) override { write_stdout(text); }
};

// The name is escaped because a file name may hold control characters, while the problem text is
// written as it stands. A closed input gives "sondrel-lint: -: standard input is closed".
void report_problem(std::string_view what, std::string_view problem) {
  write_stderr(std::string(kProgram) + ": " + control_escaped(what) + ": " + std::string(problem) + "\n");
}

// Needs options.commands to be set, which main checks before calling. An unknown mnemonic writes
// nothing to standard output and ends with the usage status.
int list_commands(const Options& options) {
  std::vector<CommandRow> rows;
  if (options.commands->empty()) {
    rows.assign(command_rows().begin(), command_rows().end());
  } else if (const CommandRow* row = find_command(*options.commands)) {
    rows.push_back(*row);
  } else {
    // suggestion_text returns either nothing or text that starts with ": did you mean", so the
    // line reads whole in both cases.
    write_stderr(std::string(kProgram) + ": no command '" + control_escaped(*options.commands) + "'" +
                 suggestion_text(*options.commands) + "\n");
    return kExitUsage;
  }
  if (options.format == Format::json) {
    write_stdout(catalogue_json(rows));
  } else {
    write_stdout(catalogue_table(rows));
  }
  return kExitSuccess;
}

// Lints files one after another into one renderer and remembers across them whether any had an
// error. It keeps references to the options and the renderer, so both must outlive it.
class FileLinter {
 public:
  FileLinter(const Options& options, ReportRenderer& renderer, bool standard_input_open)
      : options_(options), renderer_(renderer), standard_input_open_(standard_input_open) {}

  // Lints `file` into the report; false when it cannot be read.
  bool lint(const std::string& file) {
    const bool standard_input = file == kStandardInput;
    // With descriptor 0 closed at the start, a file opened later may be given that number, so
    // reading it could take in some other file's bytes.
    if (standard_input && !standard_input_open_) {
      report_problem(file, "standard input is closed");
      return false;
    }
    auto bytes = standard_input ? read_whole_descriptor(STDIN_FILENO) : read_whole_file(file);
    // Leaving before begin_file keeps an unreadable file out of the report; its problem goes to
    // standard error alone.
    if (!bytes) {
      report_problem(file, bytes.error().error.text());
      return false;
    }
    renderer_.begin_file(standard_input ? "<stdin>" : file);
    const FileOutcome outcome = lint_text_in_place(*bytes, {options_.plan, options_.werror}, renderer_);
    any_error_ = any_error_ || outcome.has_error();
    // Which numbers are left over depends on how many messages this file makes, so the check needs
    // a count as well as the output name.
    if (options_.output_name && outcome.message_count) {
      const auto numbers = leftover_sbd_numbers(*options_.output_name, *outcome.message_count);
      for (Diagnostic& warning : leftover_warnings(*options_.output_name, *outcome.message_count, numbers)) {
        // These warnings are made after the linting call, which was given werror for its own
        // findings, so they are raised here, before the severity is tested for any_error_.
        if (options_.werror) warning.severity = Severity::error;
        any_error_ = any_error_ || warning.severity == Severity::error;
        renderer_.add(warning);
      }
    }
    renderer_.end_file(outcome);
    return true;
  }

  bool any_error() const { return any_error_; }

 private:
  const Options& options_;
  ReportRenderer& renderer_;
  bool standard_input_open_;
  bool any_error_ = false;
};

// An unreadable file outweighs errors in the others: with one of each the status is kExitUsage,
// not kExitFailure.
int lint_files(const Options& options, bool standard_input_open) {
  StandardOutput out;
  TextReport text(out, options.colour && styling_active());
  JsonReport json(out);
  ReportRenderer& renderer = options.format == Format::json ? static_cast<ReportRenderer&>(json) : text;
  FileLinter linter(options, renderer, standard_input_open);
  bool unreadable = false;
  // The call stands left of the ||, so each file is linted even after an earlier one could not be
  // read.
  for (const std::string& file : options.files) unreadable = !linter.lint(file) || unreadable;
  renderer.finish();
  if (unreadable) return kExitUsage;
  return linter.any_error() ? kExitFailure : kExitSuccess;
}

}  // namespace
}  // namespace sondrel::lint

int main(int argc, char** argv) {
  // Looked at before any file is opened, which could take descriptor 0.
  const bool standard_input_open = ::fcntl(STDIN_FILENO, F_GETFD) != -1;
  // A report written to a file past a file-size limit then fails to be
  // written, which the run reports, instead of killing it.
  sondrel::fail_writes_past_file_size_limit();
  sondrel::buffer_stdout();
  using sondrel::kExitUsage;
  return sondrel::finish_run(sondrel::run_reporting_exhaustion(
                                 [&] {
                                   auto options = sondrel::lint::parse_lint_command_line(argc, argv);
                                   if (!options) return options.error();
                                   // Tests presence, not content: an empty string counts as set
                                   // and asks for every command.
                                   if (options->commands) return sondrel::lint::list_commands(*options);
                                   return sondrel::lint::lint_files(*options, standard_input_open);
                                 },
                                 "sondrel-lint: out of memory\n", kExitUsage),
                             sondrel::lint::kProgram, kExitUsage);
}
