// The JSON forms of lint reports and of the command catalogue.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "catalogue.hpp"
#include "diagnostic.hpp"
#include "report_output.hpp"

namespace sondrel::lint {

// The JSON document for the reports of a run, one per input file, written
// as the diagnostics come: "files", each with "file", "diagnostics" and,
// when asked for, "plan"; then the "errors" and "warnings" totals. UTF-8,
// ends with a line feed. A command longer than kShownLimit characters is
// given by its start and "...".
class JsonReport final : public ReportRenderer {
 public:
  explicit JsonReport(ReportOutput& out);

  void begin_file(std::string_view file) override;
  void add(const Diagnostic& diagnostic) override;
  void end_file(const FileOutcome& outcome) override;
  void finish() override;

 private:
  ReportOutput& out_;
  std::size_t files_ = 0;
  std::size_t file_diagnostics_ = 0;
  std::size_t errors_ = 0;
  std::size_t warnings_ = 0;
  std::string buffer_;  // one diagnostic's text, reused

  // The shown start of the last command given, whether it was cut, and its
  // JSON string, kept for the next diagnostic: the diagnostics of a line
  // come one after another with the same command, which would otherwise be
  // escaped again for each.
  void append_command(std::string_view command);
  std::string command_shown_;
  bool command_cut_ = false;
  std::string command_json_;
};

// The whole command catalogue as one JSON document: "commands", one object
// per row in table order. Ends with a line feed.
std::string catalogue_json();

// The same document for `rows` only.
std::string catalogue_json(std::span<const CommandRow> rows);

// `text` as a JSON string with its quotes. Control characters (C0, DEL
// and C1) are escaped; a byte that belongs to no UTF-8 character is
// written as \x9b, as the text form shows it in a file name.
std::string json_string(std::string_view text);

// The same, appended to `out`.
void append_json_string(std::string& out, std::string_view text);

}  // namespace sondrel::lint
