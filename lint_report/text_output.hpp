// The text form of lint reports, as compilers print theirs, and of the
// command catalogue.
#pragma once

#include <string>
#include <string_view>

#include "catalogue.hpp"
#include "diagnostic.hpp"
#include "report_output.hpp"

namespace sondrel::lint {

// The text form of reports, written as the diagnostics come: for each
// diagnostic "FILE:LINE:COL: error: message [code]" (no LINE:COL for the
// file as a whole), then the line as read (of a long line, the part around
// the column, with "..." where it is cut) and a caret line under the
// characters concerned; at the end of a file whose plan was asked for, one
// line per SBD message. With `colour`: the position bold, "error" red,
// "warning" yellow, the caret line green.
class TextReport final : public ReportRenderer {
 public:
  TextReport(ReportOutput& out, bool colour);

  void begin_file(std::string_view file) override;
  void add(const Diagnostic& diagnostic) override;
  void end_file(const FileOutcome& outcome) override;
  void finish() override {}

 private:
  ReportOutput& out_;
  bool colour_;
  std::string file_;    // the display name, escaped
  std::string buffer_;  // one diagnostic's text, reused
  std::string piece_;   // one styled piece of it, reused

  // A line's window as shown, kept for the next diagnostic: the
  // diagnostics of a line come one after another and mostly show the same
  // window of it, which would otherwise be walked again for each.
  struct ShownWindow {
    std::string text;            // the window as read
    std::string visible;         // as shown: append_visible_text of it
    std::size_t characters = 0;  // its characters
  };
  const ShownWindow& shown_window(std::string_view text);
  ShownWindow shown_;
};

// Appends "lines 3-5, 7": line numbers with runs joined.
void append_line_list(std::string& out, const std::vector<std::size_t>& lines);

// The catalogue as a table, one row per command, under a header line.
std::string catalogue_table(std::span<const CommandRow> rows);

}  // namespace sondrel::lint
