// What the linter finds in a command file, as values: each diagnostic has a
// stable code, a severity, a position and its message; the engine hands
// them one by one to a sink, such as a renderer that turns them into text
// or JSON as they come.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sondrel::lint {

// Every kind of finding. The order is the one the manual page lists.
enum class Code {
  // errors: `sondrel FILE` would end with status 1
  not_utf8,
  empty_command,
  leading_blank,
  mnemonic_too_long,
  unknown_command,
  not_a_digit,
  sign_without_digit,
  below_minimum,
  above_maximum,
  missing_value,
  line_ends_early,
  carriage_return,
  command_failed,
  invalid_ascii,
  input_too_large,
  // warnings: the float takes the command, but likely not as meant
  hex_reads_decimal_digits,
  value_dropped,
  ignored_text,
  empty_value_accepted,
  value_wraps,
  sign_inside_value,
  semicolon_in_command,
  deprecated_command,
  help_request,
  equals_comment,
  no_command,
  utf16_or_utf32,
  byte_order_mark,
  tab,
  non_ascii_space,
  invisible_character,
  control_character,
  non_ascii_character,
  leftover_sbd_file,
  leftover_check_failed,
};

inline constexpr std::size_t kCodeCount = static_cast<std::size_t>(Code::leftover_check_failed) + 1;

enum class Severity { warning, error };

// The code's stable kebab-case name, as printed: "hex-reads-decimal-digits".
std::string_view code_name(Code code);

// Error for the codes that make `sondrel FILE` fail, warning for the rest.
Severity default_severity(Code code);

// One line of the manual page's list: what the code reports.
std::string_view code_summary(Code code);

// "error" or "warning".
std::string_view severity_name(Severity severity);

struct Diagnostic {
  Code code;
  Severity severity;
  std::size_t line;            // 1-based; 0 for the file as a whole
  std::size_t column;          // 1-based, in characters of the line as read, before trimming; 0 with line 0
  std::size_t end_column;      // just past the last character concerned
  std::string message;         // quotes at most a short excerpt of any value or text
  std::string_view command;    // the command concerned, trimmed; empty when none
  std::string_view line_text;  // the line as read, shown above the caret; empty for line 0
};

// One SBD message of the plan: which lines it carries and its size.
struct PlannedMessage {
  std::size_t index;               // the message's number, from 0
  std::vector<std::size_t> lines;  // the lines of its commands, in order
  std::size_t bytes;               // its size in bytes, at most 270
};

// What is left of one command file once its diagnostics are handed on.
struct FileOutcome {
  std::size_t errors = 0;  // diagnostics handed on, by severity
  std::size_t warnings = 0;
  // The number of SBD messages the file's commands make; none when the
  // encoder refuses a command or the file is not UTF-8.
  std::optional<std::size_t> message_count;
  bool plan_requested = false;                      // whether the plan is part of the report
  std::optional<std::vector<PlannedMessage>> plan;  // with plan_requested; none as for message_count

  bool has_error() const { return errors > 0; }
};

// Takes each diagnostic as it is found. The texts it views live only for
// the call: a sink that keeps a diagnostic copies what it needs.
class DiagnosticSink {
 public:
  virtual void add(const Diagnostic& diagnostic) = 0;

 protected:
  ~DiagnosticSink() = default;
};

}  // namespace sondrel::lint
