/*
 * Runs a file's command lines through the interpreter and turns each status other than STATUS_OK
 * into a JSON diagnostic. Diagnostics gather in their own string while two counters tally them, so
 * the totals can be written after the list.
 */
#include "diagnostics_export.hpp"

#include <fmt/core.h>

#include "json_text.hpp"
#include "process_command.hpp"
#include "text_file.hpp"
#include "unicode.hpp"
#include "verdict.hpp"

namespace sondrel::web {
namespace {

// Until the diagnostics engine is linked in: the interpreter's verdict on
// each command line, a rejected command as an error and a deprecated one
// as a warning, and no plan.
struct Counts {
  int errors = 0;
  int warnings = 0;
};

void append_diagnostic(std::string& out, std::size_t line, std::size_t column, std::size_t end, bool error,
                       std::string_view code, std::string_view message, std::string_view command) {
  out += fmt::format("{{\"line\": {}, \"column\": {}, \"end_column\": {}, \"severity\": \"{}\", \"code\": ", line,
                     column, end, error ? "error" : "warning");
  append_json_string(out, code);
  out += ", \"message\": ";
  append_json_string(out, message);
  out += ", \"command\": ";
  append_json_string(out, command);
  out += "}";
}

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx): the two bytes C3 A9 count as
// one. Text must already be valid UTF-8.
std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace

std::string diagnostics_json(std::string_view display_name, std::string_view bytes) {
  std::string diagnostics;
  Counts counts;
  auto add = [&](std::size_t line, std::size_t column, std::size_t end, bool error, std::string_view code,
                 std::string_view message, std::string_view command) {
    if (!diagnostics.empty()) diagnostics += ",\n";
    append_diagnostic(diagnostics, line, column, end, error, code, message, command);
    ++(error ? counts.errors : counts.warnings);
  };
  // Column counting relies on valid UTF-8, so a bad file gets one error at its start and none of
  // its lines run.
  if (!is_valid_utf8(bytes)) {
    add(1, 1, 2, true, "not-utf8", "stream did not contain valid UTF-8", "");
  } else {
    std::size_t number = 0;
    std::string line_text;
    for_each_line(bytes, [&](std::string_view line) {
      ++number;
      // Skipped lines are still numbered. The test sees the untrimmed line, so a marker after
      // leading blanks does not skip it.
      if (line.empty() || line.front() == '=' || line.front() == '!' || line.front() == '/' || line.front() == ';') {
        return;
      }
      const std::string_view command = trim_white_space(line);
      // A view into the file has no NUL of its own, so the interpreter gets this copy.
      line_text.assign(command);
      const status_t status = vartle::process_command(reinterpret_cast<const unsigned char*>(line_text.c_str()));
      if (status == STATUS_OK) return;
      // Columns start at 1 and the end is exclusive: two blanks before a four-character command
      // give 3 and 7. An empty command still spans one column.
      const std::size_t column = characters(line.substr(0, command.data() - line.data())) + 1;
      const std::size_t end = column + std::max<std::size_t>(characters(command), 1);
      add(number, column, end, !is_accepted(status), is_accepted(status) ? "deprecated" : "rejected",
          verdict_text(command, status, false), command);
    });
  }
  std::string out = "{\n  \"files\": [\n    {\n      \"file\": ";
  append_json_string(out, display_name);
  out += ",\n      \"diagnostics\": [\n" + diagnostics + "\n      ],\n      \"plan\": null\n    }\n  ],\n";
  out += fmt::format("  \"errors\": {},\n  \"warnings\": {}\n}}\n", counts.errors, counts.warnings);
  return out;
}

}  // namespace sondrel::web
