#include "lint.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "batch_plan.hpp"
#include "characters.hpp"
#include "columns.hpp"
#include "command_check.hpp"
#include "command_file_lines.hpp"
#include "piece_check.hpp"
#include "unicode.hpp"
#include "verdict.hpp"

namespace sondrel::lint {
namespace {

Diagnostic diagnostic_of(std::size_t number, std::string_view line, std::string_view command, Finding finding) {
  const std::size_t column = column_of(line, finding.begin);
  const std::size_t end_column = std::max(column, column_of(line, finding.end));
  return {finding.code, default_severity(finding.code), number,           column,
          end_column,   std::move(finding.message),      std::string(command), std::string(line)};
}

// The whole file is refused when it is not UTF-8: the diagnostic points at
// the first byte that breaks it, its column counted in bytes.
Diagnostic not_utf8(std::string_view bytes, std::size_t offset) {
  const std::string_view before = bytes.substr(0, offset);
  const std::size_t line = 1 + static_cast<std::size_t>(std::ranges::count(before, '\n'));
  const std::size_t line_start = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
  static constexpr char kHex[] = "0123456789ABCDEF";
  const unsigned char byte = static_cast<unsigned char>(bytes[offset]);
  const std::size_t column = offset - line_start + 1;
  const std::size_t line_end = std::min(bytes.find('\n', offset), bytes.size());
  std::string_view text = bytes.substr(line_start, line_end - line_start);
  if (text.ends_with('\r')) text.remove_suffix(1);
  return {Code::not_utf8, Severity::error, line, column, column + 1,
          std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0xF] +
              " is not valid UTF-8 here: sondrel reads nothing of the file (stream did not contain valid UTF-8)",
          {}, std::string(text)};
}

std::string quoted_pieces(std::string_view command) {
  std::string text;
  std::size_t count = 0;
  for_each_piece(command, [&](std::string_view piece, std::size_t) {
    ++count;
    if (count <= 3) text += (count > 1 ? ", '" : "'") + visible_text(piece) + "'";
    return true;
  });
  if (count > 3) text += ", ...";
  return std::to_string(count) + " separate commands: " + text;
}

// Everything about one command line.
class CommandLineCheck {
 public:
  CommandLineCheck(const CommandFileLine& line, Findings& findings) : line_(line), findings_(findings) {
    // An empty command (a line of white space) is placed at the line's start.
    offset_ = line.command.empty() ? 0 : static_cast<std::size_t>(line.command.data() - line.line.data());
  }

  // Returns whether the interpreter accepted every piece.
  bool run() {
    find_suspect_characters(line_.command, offset_, findings_);
    if (const std::size_t semicolon = line_.command.find(';'); semicolon != std::string_view::npos) {
      findings_.push_back({Code::semicolon_in_command, offset_ + semicolon, offset_ + semicolon + 1,
                           "';' splits the command: the float receives " + quoted_pieces(line_.command)});
    }
    bool accepted = true;
    for_each_piece(line_.command, [&](std::string_view piece, std::size_t piece_offset) {
      const PiecePlace place{line_.line, line_.command, offset_, piece_offset};
      const auto status = check_piece(piece, place, findings_);
      if (!status) {
        findings_.push_back({Code::command_failed, offset_, offset_ + line_.command.size(),
                             std::string("the interpreter could not be run with its report set aside: ") +
                                 std::strerror(status.error())});
        accepted = false;
      } else if (!is_accepted(*status)) {
        accepted = false;
      }
      return true;  // every piece is checked, as the float runs every one
    });
    // sondrel refuses a command holding a carriage return, whatever the
    // interpreter makes of its pieces.
    return accepted && !holds_carriage_return(line_.command);
  }

 private:
  const CommandFileLine& line_;
  Findings& findings_;
  std::size_t offset_;
};

// Sorts `items` by `less`, keeping the order of those it holds equal (as
// std::stable_sort does, without its temporary buffer).
template <typename T, typename Less>
void sort_keeping_ties(std::vector<T>& items, Less less) {
  std::vector<std::size_t> order(items.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::ranges::sort(order, [&](std::size_t a, std::size_t b) {
    if (less(items[a], items[b])) return true;
    if (less(items[b], items[a])) return false;
    return a < b;
  });
  std::vector<T> sorted;
  sorted.reserve(items.size());
  for (std::size_t i : order) sorted.push_back(std::move(items[i]));
  items = std::move(sorted);
}

// True when the file's every line break is a lone carriage return: it has
// some, and not one line feed. Such a file reads as one long line.
bool uses_cr_line_ends(std::string_view bytes) {
  return bytes.find('\n') == std::string_view::npos && bytes.find('\r') != std::string_view::npos;
}

constexpr std::string_view kCrLineEndsNote =
    "; the file seems to use CR line ends, which sondrel reads as one line: make them line feeds "
    "(tr '\\r' '\\n' < FILE > NEW)";

// Each diagnostic carries its line and command, so a long line with a
// problem at every few characters would cost its length for each; past
// this many findings a line's others are only counted.
constexpr std::size_t kMostFindingsPerLine = 16;

// Keeps the first kMostFindingsPerLine findings of a line by position, one
// error among them when the line has any, and says on the last kept one
// how many more there are.
void keep_first_findings(Findings& findings) {
  if (findings.size() <= kMostFindingsPerLine) return;
  sort_keeping_ties(findings, [](const Finding& a, const Finding& b) { return a.begin < b.begin; });
  const auto is_error = [](const Finding& f) { return default_severity(f.code) == Severity::error; };
  const auto first_error = std::ranges::find_if(findings, is_error);
  const std::size_t more = findings.size() - kMostFindingsPerLine;
  if (first_error != findings.end() && first_error - findings.begin() >= static_cast<std::ptrdiff_t>(kMostFindingsPerLine)) {
    findings[kMostFindingsPerLine - 1] = std::move(*first_error);
  }
  findings.resize(kMostFindingsPerLine);
  findings.back().message += " (and " + std::to_string(more) + " more problems on this line, not shown)";
}

}  // namespace

FileReport lint_text(std::string_view file, std::string_view bytes, const LintOptions& options) {
  FileReport report;
  report.file = std::string(file);
  report.plan_requested = options.plan;

  const std::size_t valid = valid_utf8_length(bytes);
  if (valid != bytes.size()) {
    report.diagnostics.push_back(not_utf8(bytes, valid));
  } else {
    BatchPlan plan(options.plan);
    Findings findings;
    bool note_cr_line_ends = uses_cr_line_ends(bytes);  // once, on the file's first carriage return
    for_each_command_file_line(bytes, [&](const CommandFileLine& line) {
      findings.clear();
      if (!line.is_command) {
        if (!line.line.empty() && line.line.front() == '=') {
          findings.push_back({Code::equals_comment, 0, 1,
                              "a line beginning with '=' is a comment here, but sondrel -n sends it to the float as a "
                              "command"});
        }
      } else {
        const bool accepted = CommandLineCheck(line, findings).run();
        plan.add(line.number, line.line, line.command, accepted);
        if (note_cr_line_ends) {
          const auto first = std::ranges::find(findings, Code::carriage_return, &Finding::code);
          if (first != findings.end()) {
            first->message += kCrLineEndsNote;
            note_cr_line_ends = false;
          }
        }
      }
      keep_first_findings(findings);
      for (Finding& finding : findings) {
        report.diagnostics.push_back(diagnostic_of(line.number, line.line, line.command, std::move(finding)));
      }
      return true;
    });
    for (BatchPlan::LineFinding& found : plan.finish()) {
      report.diagnostics.push_back(diagnostic_of(found.number, found.line, found.command, std::move(found.finding)));
    }
    report.message_count = plan.message_count();
    if (options.plan) report.plan = plan.take_plan();
    sort_keeping_ties(report.diagnostics, [](const Diagnostic& a, const Diagnostic& b) {
      return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
  }
  if (options.werror) {
    for (Diagnostic& diagnostic : report.diagnostics) diagnostic.severity = Severity::error;
  }
  return report;
}

}  // namespace sondrel::lint
