/*
 * Renders diagnostics and the command catalogue as plain text. TextReport takes a file's name
 * first, then builds each diagnostic in buffer_ and writes it out in one call. piece_ collects
 * text that is to be styled, and shown_ carries the last line window over from one diagnostic to
 * the next. end_file reuses both buffers for the plan lines, so nothing in them survives between
 * calls. catalogue_table needs no such state and returns the whole table as one string.
 */
#include "text_output.hpp"

#include <algorithm>
#include <array>

#include "byte_escape.hpp"
#include "characters.hpp"
#include "columns.hpp"
#include "excerpt.hpp"
#include "styling.hpp"

namespace sondrel::lint {
namespace {

// `value` is an index into the row's minimum and maximum, so it must be below row.values;
// catalogue_table checks that before calling. In base 16 the bounds are given again in decimal, so
// 10 to 32 has "(10..32)" after the hexadecimal form.
std::string range_text(const CommandRow& row, std::size_t value) {
  if (!row.range_checked) return "not checked";
  if (row.admits_no_value(value))
    return "none (" + in_base(row.minimum[value], row.base) + ".." + in_base(row.maximum[value], row.base) + ")";
  std::string text = in_base(row.minimum[value], row.base) + ".." + in_base(row.maximum[value], row.base);
  if (row.base == 16) {
    text += " (" + in_base(row.minimum[value], 10) + ".." + in_base(row.maximum[value], 10) + ")";
  }
  return text;
}

// Set flags are joined by commas without spaces; a row with none gives "-", so the cell is never
// blank.
std::string flags_text(const CommandRow& row) {
  std::string flags;
  auto add = [&](bool set, std::string_view name) {
    if (!set) return;
    if (!flags.empty()) flags += ',';
    flags += name;
  };
  add(!row.range_checked, "no-range-check");
  add(row.deprecated, "deprecated");
  add(row.help_more, "help-more");
  return flags.empty() ? "-" : flags;
}

}  // namespace

// `lines` must be ascending for runs to be found. For {4, 5, 9}, j stops at index 1 and "4-5" is
// written, then i moves to 2 and "9" follows after a comma.
void append_line_list(std::string& out, const std::vector<std::size_t>& lines) {
  out += lines.size() == 1 ? "line " : "lines ";
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t j = i;
    while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1) ++j;
    if (i > 0) out += ", ";
    out += std::to_string(lines[i]);
    if (j > i) {
      out += '-';
      out += std::to_string(lines[j]);
    }
    i = j + 1;
  }
}

TextReport::TextReport(ReportOutput& out, bool colour) : out_(out), colour_(colour) {
  // Room for a usual diagnostic from the start, so that the buffers are
  // not grown step by step for the first ones.
  buffer_.reserve(512);
  piece_.reserve(128);
}

void TextReport::begin_file(std::string_view file) {
  // A file name is shown, never obeyed: its control characters are escaped.
  file_ = control_escaped(file);
}

void TextReport::add(const Diagnostic& d) {
  // Every piece is appended into buffers kept from call to call: this runs
  // for every diagnostic.
  buffer_.clear();
  piece_.assign(file_);
  piece_ += ':';
  if (d.line > 0) {
    piece_ += std::to_string(d.line);
    piece_ += ':';
    piece_ += std::to_string(d.column);
    piece_ += ':';
  }
  append_styled(buffer_, piece_, Style::bold, colour_);
  buffer_ += ' ';
  piece_.assign(severity_name(d.severity));
  piece_ += ':';
  append_styled(buffer_, piece_, d.severity == Severity::error ? Style::red : Style::yellow, colour_);
  buffer_ += ' ';
  buffer_ += d.message;
  buffer_ += " [";
  buffer_ += code_name(d.code);
  buffer_ += "]\n";
  if (d.line > 0) {
    const LineWindow window = line_window(d.line_text, d.column);
    const std::string_view cut = "...";
    const ShownWindow& shown = shown_window(window.text);
    if (window.cut_before) buffer_ += cut;
    buffer_ += shown.visible;
    if (window.cut_after) buffer_ += cut;
    buffer_ += '\n';
    // The column just past the last character shown.
    const std::size_t last_column = window.first_column + shown.characters;
    // With text cut before, first_column 41 and column 50, this is 3 + 9 = 12 spaces, which puts
    // the caret under the 13th character printed. The subtraction is unsigned, so the window must
    // not start after the column.
    piece_.assign((window.cut_before ? cut.size() : 0) + (d.column - window.first_column), ' ');
    piece_ += '^';
    const std::size_t end_column = std::min(d.end_column, last_column);
    // end_column is exclusive: column 50 and end 54 give the caret and three tildes. The test also
    // keeps the unsigned subtraction from wrapping when the range is empty or one character long.
    if (end_column > d.column + 1) piece_.append(end_column - d.column - 1, '~');
    append_styled(buffer_, piece_, Style::green, colour_);
    buffer_ += '\n';
  }
  out_.write(buffer_);
}

const TextReport::ShownWindow& TextReport::shown_window(std::string_view text) {
  // The empty window is the one kept at first, shown as nothing.
  if (text != shown_.text) {
    // A copy is kept as the key, so the comparison never depends on an earlier diagnostic's text
    // still being alive.
    shown_.text.assign(text);
    shown_.visible.clear();
    append_visible_text(shown_.visible, text);
    shown_.characters = column_of(text, text.size()) - 1;
  }
  return shown_;
}

void TextReport::end_file(const FileOutcome& outcome) {
  if (!outcome.plan_requested) return;
  buffer_.clear();
  // Each line begins with the file's name, styled.
  piece_.assign(file_);
  piece_ += ':';
  // Reads piece_ afresh for each line, so piece_ must stay unchanged until the last one is built.
  const auto lead = [&] {
    append_styled(buffer_, piece_, Style::bold, colour_);
    buffer_ += ' ';
  };
  if (!outcome.plan) {
    lead();
    buffer_ += "no SBD message: the file has an error that stops the batching\n";
  } else if (outcome.plan->empty()) {
    lead();
    buffer_ += "no SBD message: the file holds no command\n";
  } else {
    for (const PlannedMessage& message : *outcome.plan) {
      lead();
      buffer_ += "SBD message ";
      buffer_ += std::to_string(message.index);
      buffer_ += ": ";
      append_line_list(buffer_, message.lines);
      buffer_ += ", ";
      buffer_ += std::to_string(message.bytes);
      buffer_ += " of 270 bytes\n";
    }
  }
  out_.write(buffer_);
}

std::string catalogue_table(std::span<const CommandRow> rows) {
  std::vector<std::array<std::string, 7>> table;
  table.push_back({"COMMAND", "VALUES", "BASE", "FIRST VALUE", "SECOND VALUE", "FLAGS", "HELP"});
  for (const CommandRow& row : rows) {
    table.push_back({std::string(row.mnemonic), std::to_string(row.values), std::string(base_name(row.base)),
                     row.values > 0 ? range_text(row, 0) : "-", row.values > 1 ? range_text(row, 1) : "-",
                     flags_text(row), std::string(row.help)});
  }
  std::array<std::size_t, 7> width{};
  for (const auto& cells : table) {
    for (std::size_t c = 0; c < cells.size(); ++c) width[c] = std::max(width[c], cells[c].size());
  }
  std::string out;
  for (const auto& cells : table) {
    std::string line;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      line += cells[c];
      // Two spaces separate columns: "-" in a column 11 wide gets 11 - 1 + 2 = 12.
      if (c + 1 < cells.size()) line.append(width[c] - cells[c].size() + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

}  // namespace sondrel::lint
