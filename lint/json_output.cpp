/*
 * Builds the JSON as one growing string, with line breaks and indentation written into the
 * literals, so nesting depth is fixed by hand at each level. For reports, control goes from
 * render_json through append_report down to the diagnostics and the plan, each helper appending to
 * the caller's string. The catalogue is written in a single loop over its rows. Both documents
 * pass their variable text through json_string, which does the quoting and escaping; a new text
 * field has to go through it too.
 */
#include "json_output.hpp"

#include "byte_escape.hpp"
#include "catalogue.hpp"
#include "unicode.hpp"

namespace sondrel::lint {
namespace {

void append_escaped_ascii(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  if (const std::string_view named = named_escape(c); !named.empty()) {
    out += named;
    return;
  }
  if (c < 0x20) {
    out += "\\u00";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
  } else {
    out += static_cast<char>(c);
  }
}

std::string number(std::size_t value) { return std::to_string(value); }

void append_diagnostic(std::string& out, const Diagnostic& d) {
  out += "        {\"line\": " + number(d.line) + ", \"column\": " + number(d.column) +
         ", \"end_column\": " + number(d.end_column) + ", \"severity\": " +
         json_string(severity_name(d.severity)) + ", \"code\": " + json_string(code_name(d.code)) +
         ",\n         \"message\": " + json_string(d.message) + ", \"command\": " + json_string(d.command) + "}";
}

// Keeps two cases apart for the reader: null when there is no plan, as after a refused batch, and
// [] when the plan holds no message.
void append_plan(std::string& out, const std::optional<std::vector<PlannedMessage>>& plan) {
  if (!plan) {
    out += "null";
    return;
  }
  if (plan->empty()) {
    out += "[]";
    return;
  }
  out += "[\n";
  for (std::size_t i = 0; i < plan->size(); ++i) {
    const PlannedMessage& message = (*plan)[i];
    out += "        {\"message\": " + number(message.index) + ", \"lines\": [";
    for (std::size_t j = 0; j < message.lines.size(); ++j) out += (j > 0 ? ", " : "") + number(message.lines[j]);
    out += "], \"bytes\": " + number(message.bytes) + "}";
    // JSON allows no comma after the last element.
    out += i + 1 < plan->size() ? ",\n" : "\n";
  }
  out += "      ]";
}

void append_report(std::string& out, const FileReport& report) {
  out += "    {\n      \"file\": " + json_string(report.file) + ",\n      \"diagnostics\": ";
  if (report.diagnostics.empty()) {
    out += "[]";
  } else {
    out += "[\n";
    for (std::size_t i = 0; i < report.diagnostics.size(); ++i) {
      append_diagnostic(out, report.diagnostics[i]);
      out += i + 1 < report.diagnostics.size() ? ",\n" : "\n";
    }
    out += "      ]";
  }
  // Tests the request, not the plan, so a plan that was asked for but could not be made still
  // shows as null instead of a missing key.
  if (report.plan_requested) {
    out += ",\n      \"plan\": ";
    append_plan(out, report.plan);
  }
  out += "\n    }";
}

// The number is in decimal whatever the base; the text carries the same bound in the row's base.
std::string bound_json(std::int32_t value, unsigned base) {
  return "{\"value\": " + std::to_string(value) + ", \"text\": " + json_string(in_base(value, base)) + "}";
}

}  // namespace

// Each pass copies the longest valid prefix, then replaces one bad byte, so the loop ends even
// when the prefix is empty. For 'a', 0xFF, 'b' it copies a, writes U+FFFD, then copies b.
std::string json_string(std::string_view text) {
  std::string out = "\"";
  while (!text.empty()) {
    const std::size_t valid = valid_utf8_length(text);
    // Unsigned, because a signed char would make bytes from 0x80 up negative and send them to the
    // ASCII branch.
    for (unsigned char c : text.substr(0, valid)) {
      if (c < 0x80) {
        append_escaped_ascii(out, c);
      } else {
        out += static_cast<char>(c);
      }
    }
    text.remove_prefix(valid);
    if (!text.empty()) {
      out += "\xEF\xBF\xBD";  // U+FFFD for the byte that breaks UTF-8
      text.remove_prefix(1);
    }
  }
  return out + "\"";
}

std::string render_json(std::span<const FileReport> reports) {
  std::string out = "{\n  \"files\": ";
  if (reports.empty()) {
    out += "[]";
  } else {
    out += "[\n";
    for (std::size_t i = 0; i < reports.size(); ++i) {
      append_report(out, reports[i]);
      out += i + 1 < reports.size() ? ",\n" : "\n";
    }
    out += "  ]";
  }
  out += ",\n  \"errors\": " + number(count_all(reports, Severity::error)) +
         ",\n  \"warnings\": " + number(count_all(reports, Severity::warning)) + "\n}\n";
  return out;
}

std::string catalogue_json() { return catalogue_json(command_rows()); }

std::string catalogue_json(std::span<const CommandRow> rows) {
  std::string out = "{\n  \"commands\": [\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const CommandRow& row = rows[i];
    out += "    {\"mnemonic\": " + json_string(row.mnemonic) + ", \"values\": " + number(row.values) +
           ", \"base\": " + number(row.base) + ", \"bounds\": [";
    // Only the first row.values entries of the bounds are read; a row without values gets [].
    for (std::size_t v = 0; v < row.values; ++v) {
      out += (v > 0 ? ", " : "") + std::string("{\"minimum\": ") + bound_json(row.minimum[v], row.base) +
             ", \"maximum\": " + bound_json(row.maximum[v], row.base) + "}";
    }
    out += std::string("],\n     \"range_check\": ") + (row.range_checked ? "true" : "false") +
           ", \"deprecated\": " + (row.deprecated ? "true" : "false") + ", \"help_more\": " +
           (row.help_more ? "true" : "false") + ", \"help\": " + json_string(row.help) + "}";
    out += i + 1 < rows.size() ? ",\n" : "\n";
  }
  return out + "  ]\n}\n";
}

}  // namespace sondrel::lint
