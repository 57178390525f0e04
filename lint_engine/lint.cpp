#include "lint.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "batch_plan.hpp"
#include "characters.hpp"
#include "columns.hpp"
#include "command_check.hpp"
#include "command_file_lines.hpp"
#include "excerpt.hpp"
#include "piece_check.hpp"
#include "unicode.hpp"
#include "verdict.hpp"
#include "wide_encoding.hpp"

namespace sondrel::lint {
namespace {

// Hands diagnostics to the sink, as errors under --werror, and counts them.
class Reporter {
 public:
  Reporter(DiagnosticSink& sink, bool werror, FileOutcome& outcome) : sink_(sink), werror_(werror), outcome_(outcome) {}

  void operator()(Diagnostic diagnostic) {
    if (werror_) diagnostic.severity = Severity::error;
    ++(diagnostic.severity == Severity::error ? outcome_.errors : outcome_.warnings);
    sink_.add(diagnostic);
  }

 private:
  DiagnosticSink& sink_;
  bool werror_;
  FileOutcome& outcome_;
};

std::string hex_byte(unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return {'0', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
}

// The whole file is refused when it is not UTF-8: the diagnostic points at
// the first byte that breaks it, its column counted in bytes.
Diagnostic not_utf8(std::string_view bytes, std::size_t offset, const std::optional<WideEncoding>& wide) {
  const std::string_view before = bytes.substr(0, offset);
  const std::size_t line = 1 + static_cast<std::size_t>(std::ranges::count(before, '\n'));
  const std::size_t line_start = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
  const std::size_t column = offset - line_start + 1;
  const std::size_t line_end = std::min(bytes.find('\n', offset), bytes.size());
  std::string_view text = bytes.substr(line_start, line_end - line_start);
  if (text.ends_with('\r')) text.remove_suffix(1);
  std::string message =
      wide ? "the file is " + wide_encoding_name(*wide) +
                 ", not UTF-8: sondrel reads nothing of it (stream did not "
                 "contain valid UTF-8); convert it with " +
                 conversion_command(*wide)
           : "byte " + hex_byte(static_cast<unsigned char>(bytes[offset])) +
                 " is not valid UTF-8 here: sondrel reads nothing of the file (stream did not contain valid UTF-8)";
  return {Code::not_utf8, Severity::error, line, column, column + 1, std::move(message), {}, text};
}

// UTF-16 or UTF-32 text that happens to be valid UTF-8 (ASCII with NUL
// bytes between): sondrel reads it, NULs and all.
Diagnostic wide_text(std::string_view bytes, const WideEncoding& wide) {
  std::string_view first_line = bytes.substr(0, bytes.find('\n'));
  if (first_line.ends_with('\r')) first_line.remove_suffix(1);
  return {Code::utf16_or_utf32,
          Severity::warning,
          1,
          1,
          first_line.empty() ? std::size_t{1} : std::size_t{2},
          "the file looks like " + wide_encoding_name(wide) +
              ": sondrel reads it as UTF-8, with NUL bytes inside every command; convert it with " +
              conversion_command(wide),
          {},
          first_line};
}

// True when the file's every line break is a lone carriage return: it has
// some, and not one line feed. Such a file reads as one long line.
bool uses_cr_line_ends(std::string_view bytes) {
  return bytes.find('\n') == std::string_view::npos && bytes.find('\r') != std::string_view::npos;
}

constexpr std::string_view kCrLineEndsNote =
    "; the file seems to use CR line ends, which sondrel reads as one line: make them line feeds "
    "(tr '\\r' '\\n' < FILE > NEW)";

// A piece as a message quotes it: its start, every character visible.
std::string shown_piece(std::string_view piece) { return visible_text(quoted_excerpt(piece)); }

std::string quoted_pieces(std::string_view command) {
  std::string text;
  std::size_t count = 0;
  for_each_piece(command, [&](std::string_view piece, std::size_t) {
    ++count;
    if (count <= 3) text += (count > 1 ? ", '" : "'") + shown_piece(piece) + "'";
    return true;
  });
  if (count > 3) text += ", ...";
  return std::to_string(count) + " separate commands: " + text;
}

// Everything about one command line.
class CommandLineCheck {
 public:
  // `text` holds the file the line was read from.
  CommandLineCheck(std::string& text, const CommandFileLine& line, std::size_t offset, Findings& findings)
      : text_(text), line_(line), offset_(offset), findings_(findings) {}

  // Returns whether the interpreter accepted every piece.
  bool run() {
    // A plain command, printable ASCII without ';' as nearly every one is,
    // holds no suspect character and no carriage return, and is one piece.
    if (is_plain_command(line_.command)) return check_piece(line_.command, 0);
    find_suspect_characters(line_.command, offset_, findings_);
    if (const std::size_t semicolon = line_.command.find(';'); semicolon != std::string_view::npos) {
      findings_.push_back({Code::semicolon_in_command, offset_ + semicolon, offset_ + semicolon + 1,
                           "';' splits the command: the float receives " + quoted_pieces(line_.command)});
    }
    bool accepted = true;
    for_each_piece(line_.command, [&](std::string_view piece, std::size_t piece_offset) {
      accepted = check_piece(piece, piece_offset) && accepted;
      return true;  // every piece is checked, as the float runs every one
    });
    // sondrel refuses a command holding a carriage return, whatever the
    // interpreter makes of its pieces.
    return accepted && !holds_carriage_return(line_.command);
  }

 private:
  // Lints one piece of the command; returns whether the interpreter
  // accepted it.
  bool check_piece(std::string_view piece, std::size_t piece_offset) {
    const PiecePlace place{line_.line, line_.command, offset_, piece_offset};
    // The byte after the piece: a ';', a line end, white space, or the
    // string's own terminating NUL after the file's last byte.
    char& after = text_[static_cast<std::size_t>(piece.data() - text_.data()) + piece.size()];
    const auto status = lint_piece(piece, after, place, findings_);
    if (!status) {
      findings_.push_back({Code::command_failed, offset_, offset_ + line_.command.size(),
                           std::string("the interpreter could not be run with its report set aside: ") +
                               std::strerror(status.error())});
      return false;
    }
    return is_accepted(*status);
  }

  std::string& text_;
  const CommandFileLine& line_;
  std::size_t offset_;
  Findings& findings_;
};

// Turns the findings of one line, by position, into diagnostics: columns
// are counted on from the previous finding's, so a long line is walked
// about once.
class LineDiagnostics {
 public:
  explicit LineDiagnostics(const CommandFileLine& line) : line_(line) {}

  Diagnostic operator()(Finding& finding) {
    const std::size_t begin = std::min(finding.begin, line_.line.size());
    const std::size_t end = std::max(begin, std::min(finding.end, line_.line.size()));
    if (begin < counted_to_) {
      counted_to_ = 0;
      column_ = 1;
    }
    column_ += characters_in(counted_to_, begin);
    counted_to_ = begin;
    const std::size_t end_column = column_ + characters_in(begin, end);
    return {finding.code, default_severity(finding.code), line_.number,  column_,
            end_column,   std::move(finding.message),     line_.command, line_.line};
  }

 private:
  std::size_t characters_in(std::size_t from, std::size_t to) const {
    return column_of(line_.line.substr(from, to - from), to - from) - 1;
  }

  const CommandFileLine& line_;
  std::size_t counted_to_ = 0;  // the byte offset at which column_ stands
  std::size_t column_ = 1;
};

// The file's encoding: reported when it is not UTF-8 (then nothing more is
// read, and this returns false) or when it looks like a wide encoding.
bool report_encoding(std::string_view bytes, Reporter& report) {
  const std::optional<WideEncoding> wide = wide_encoding(bytes);
  const std::size_t valid = valid_utf8_length(bytes);
  if (valid != bytes.size()) {
    report(not_utf8(bytes, valid, wide));
    return false;
  }
  if (wide) report(wide_text(bytes, *wide));
  return true;
}

// The findings of one line into `findings`: a comment's, or a command's
// through the interpreter and the batching plan. `text` holds the line, and
// is written to while a piece is checked where it stands.
void find_in_line(std::string& text, const CommandFileLine& line, BatchPlan& plan, Findings& findings) {
  if (!line.is_command) {
    if (!line.line.empty() && line.line.front() == '=') {
      findings.push_back({Code::equals_comment, 0, 1,
                          "a line beginning with '=' is a comment here, but sondrel -n sends it to the float as a "
                          "command"});
    }
    return;
  }
  // An empty command (a line of white space) is placed at the line's start.
  const std::size_t offset =
      line.command.empty() ? 0 : static_cast<std::size_t>(line.command.data() - line.line.data());
  const bool accepted = CommandLineCheck(text, line, offset, findings).run();
  if (auto refused = plan.add(line.number, line.command, offset, accepted)) findings.push_back(std::move(*refused));
}

// Reports the findings of one line, the note about CR line ends with the
// first carriage return of the file.
void report_line(const CommandFileLine& line, Findings& findings, bool& note_cr_line_ends, Reporter& report) {
  LineDiagnostics diagnostic_of(line);
  for (Finding& finding : findings.shown()) {
    if (note_cr_line_ends && finding.code == Code::carriage_return) {
      finding.message += kCrLineEndsNote;
      note_cr_line_ends = false;
    }
    report(diagnostic_of(finding));
  }
}

Diagnostic no_command() {
  return {Code::no_command,
          Severity::warning,
          0,
          0,
          0,
          "the file holds no command: sondrel would write no SBD file",
          {},
          {}};
}

}  // namespace

FileOutcome lint_text(std::string_view bytes, const LintOptions& options, DiagnosticSink& sink) {
  std::string text(bytes);
  return lint_text_in_place(text, options, sink);
}

FileOutcome lint_text_in_place(std::string& text, const LintOptions& options, DiagnosticSink& sink) {
  const std::string_view bytes = text;
  FileOutcome outcome;
  outcome.plan_requested = options.plan;
  Reporter report(sink, options.werror, outcome);
  if (!report_encoding(bytes, report)) return outcome;

  BatchPlan plan(options.plan);
  Findings findings;
  bool any_command = false;
  bool note_cr_line_ends = uses_cr_line_ends(bytes);  // once, on the file's first carriage return
  for_each_command_file_line(bytes, [&](const CommandFileLine& line) {
    findings.clear();
    any_command = any_command || line.is_command;
    find_in_line(text, line, plan, findings);
    if (findings.size() > 0) report_line(line, findings, note_cr_line_ends, report);
    return true;
  });
  plan.finish();
  if (!any_command) report(no_command());
  outcome.message_count = plan.message_count();
  if (options.plan) outcome.plan = plan.take_plan();
  return outcome;
}

}  // namespace sondrel::lint
