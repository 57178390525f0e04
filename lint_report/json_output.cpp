#include "json_output.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "byte_escape.hpp"
#include "catalogue.hpp"
#include "excerpt.hpp"
#include "unicode.hpp"

namespace sondrel::lint {
namespace {

// \u009b: a control character below U+0100 by its code.
void append_unicode_escape(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u00";
  out += kHex[c >> 4];
  out += kHex[c & 0xF];
}

// The bytes of valid UTF-8 that stand for themselves in a JSON string, by
// value: all but the C0 controls, DEL, '"', '\\' and 0xC2, which begins
// the C1 controls as well as other characters. One look per byte, since
// every message's every byte is checked.
constexpr std::array<bool, 256> kPlainBytes = [] {
  std::array<bool, 256> plain{};
  for (unsigned c = 0x20; c < plain.size(); ++c) plain[c] = c != 0x7F && c != '"' && c != '\\' && c != 0xC2;
  return plain;
}();

// Whether the eight bytes of `word` all stand for themselves and are
// ASCII: decided for eight at a time with one comparison, where a look per
// byte would cost one (and under the fuzzers, a recorded comparison) each.
// A byte is flagged by the high bit of its lane: non-ASCII; below 0x20 (no
// high bit after adding 0x60); DEL (high bit after adding 1); or equal to
// '"' or '\\' (a zero lane after the XOR). Each sum stays within its lane
// once no byte has its high bit set, and a word with one is flagged anyway.
bool stands_for_itself(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = kOnes * 0x80u;
  const auto zero_lanes = [](std::uint64_t w) { return (w - kOnes) & ~w; };
  const std::uint64_t flagged = word | ~(word + kOnes * 0x60u) | (word + kOnes) | zero_lanes(word ^ (kOnes * '"')) |
                                zero_lanes(word ^ (kOnes * '\\'));
  return (flagged & kHigh) == 0;
}

std::uint64_t word_at(std::string_view text, std::size_t at) {
  std::uint64_t word;
  std::memcpy(&word, text.data() + at, sizeof word);
  return word;
}

void append_escaped_ascii(std::string& out, unsigned char c) {
  if (const std::string_view named = named_escape(c); !named.empty()) {
    out += named;
    return;
  }
  if (c < 0x20 || c == 0x7F) {
    append_unicode_escape(out, c);
  } else {
    out += static_cast<char>(c);
  }
}

std::string number(std::size_t value) { return std::to_string(value); }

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
    out += "        {\"message\": ";
    out += number(message.index);
    out += ", \"lines\": [";
    for (std::size_t j = 0; j < message.lines.size(); ++j) {
      if (j > 0) out += ", ";
      out += number(message.lines[j]);
    }
    out += "], \"bytes\": ";
    out += number(message.bytes);
    out += i + 1 < plan->size() ? "},\n" : "}\n";
  }
  out += "      ]";
}

std::string bound_json(std::int32_t value, unsigned base) {
  return "{\"value\": " + std::to_string(value) + ", \"text\": " + json_string(in_base(value, base)) + "}";
}

}  // namespace

std::string json_string(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  while (!text.empty()) {
    const std::size_t valid = valid_utf8_length(text);
    const std::string_view run = text.substr(0, valid);
    // Bytes that stand for themselves go in whole stretches, found eight
    // at a time where they are ASCII: this runs for every message.
    std::size_t plain_from = 0;
    std::size_t i = 0;
    while (i < run.size()) {
      if (run.size() - i >= sizeof(std::uint64_t) && stands_for_itself(word_at(run, i))) {
        i += sizeof(std::uint64_t);
        continue;
      }
      const auto c = static_cast<unsigned char>(run[i]);
      const bool c1 = c == 0xC2 && static_cast<unsigned char>(run[i + 1]) < 0xA0;
      if (kPlainBytes[c] || (c == 0xC2 && !c1)) {
        ++i;
        continue;
      }
      out.append(run.substr(plain_from, i - plain_from));
      if (c1) {
        append_unicode_escape(out, static_cast<unsigned char>(run[i + 1]));  // a C1 control
        i += 2;
      } else {
        append_escaped_ascii(out, c);
        ++i;
      }
      plain_from = i;
    }
    out.append(run.substr(plain_from));
    text.remove_prefix(valid);
    if (!text.empty()) {
      // The byte that breaks UTF-8 as the text form shows it, \x9b, its
      // backslash escaped for JSON.
      static constexpr char kHex[] = "0123456789abcdef";
      const auto byte = static_cast<unsigned char>(text.front());
      out += "\\\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
      text.remove_prefix(1);
    }
  }
  out += '"';
}

JsonReport::JsonReport(ReportOutput& out) : out_(out) {
  // Room for a usual diagnostic from the start, so that the buffer is not
  // grown step by step for the first ones.
  buffer_.reserve(512);
  append_json_string(command_json_, command_shown_);  // the empty command, kept at first
}

void JsonReport::append_command(std::string_view command) {
  // The JSON string is made of the shown start alone and whether there is
  // more, so that is all that is kept of the command: a command of any
  // length costs no more memory than its start.
  const std::string_view shown = first_characters(command, kShownLimit);
  const bool cut = shown.size() < command.size();
  if (shown != command_shown_ || cut != command_cut_) {
    command_shown_.assign(shown);
    command_cut_ = cut;
    command_json_.clear();
    append_json_string(command_json_, shown);
    if (cut) command_json_.insert(command_json_.size() - 1, "...");
  }
  buffer_ += command_json_;
}

void JsonReport::begin_file(std::string_view file) {
  buffer_ = files_++ == 0 ? "{\n  \"files\": [\n" : ",\n";
  buffer_ += "    {\n      \"file\": ";
  append_json_string(buffer_, file);
  buffer_ += ",\n      \"diagnostics\": ";
  out_.write(buffer_);
  file_diagnostics_ = 0;
}

void JsonReport::add(const Diagnostic& d) {
  ++(d.severity == Severity::error ? errors_ : warnings_);
  // Appended piece by piece into a buffer kept from call to call: this
  // runs for every diagnostic.
  buffer_ = file_diagnostics_++ == 0 ? "[\n" : ",\n";
  buffer_ += "        {\"line\": ";
  buffer_ += number(d.line);
  buffer_ += ", \"column\": ";
  buffer_ += number(d.column);
  buffer_ += ", \"end_column\": ";
  buffer_ += number(d.end_column);
  buffer_ += ", \"severity\": ";
  append_json_string(buffer_, severity_name(d.severity));
  buffer_ += ", \"code\": ";
  append_json_string(buffer_, code_name(d.code));
  buffer_ += ",\n         \"message\": ";
  append_json_string(buffer_, d.message);
  buffer_ += ", \"command\": ";
  append_command(d.command);
  buffer_ += '}';
  out_.write(buffer_);
}

void JsonReport::end_file(const FileOutcome& outcome) {
  buffer_ = file_diagnostics_ == 0 ? "[]" : "\n      ]";
  if (outcome.plan_requested) {
    buffer_ += ",\n      \"plan\": ";
    append_plan(buffer_, outcome.plan);
  }
  buffer_ += "\n    }";
  out_.write(buffer_);
}

void JsonReport::finish() {
  buffer_ = files_ == 0 ? "{\n  \"files\": []" : "\n  ]";
  buffer_ += ",\n  \"errors\": ";
  buffer_ += number(errors_);
  buffer_ += ",\n  \"warnings\": ";
  buffer_ += number(warnings_);
  buffer_ += "\n}\n";
  out_.write(buffer_);
}

std::string catalogue_json() { return catalogue_json(command_rows()); }

std::string catalogue_json(std::span<const CommandRow> rows) {
  std::string out = "{\n  \"commands\": [\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const CommandRow& row = rows[i];
    out += "    {\"mnemonic\": " + json_string(row.mnemonic) + ", \"values\": " + number(row.values) +
           ", \"base\": " + number(row.base) + ", \"bounds\": [";
    for (std::size_t v = 0; v < row.values; ++v) {
      out += (v > 0 ? ", " : "") + std::string("{\"minimum\": ") + bound_json(row.minimum[v], row.base) +
             ", \"maximum\": " + bound_json(row.maximum[v], row.base) + "}";
    }
    out += std::string("],\n     \"range_check\": ") + (row.range_checked ? "true" : "false") +
           ", \"deprecated\": " + (row.deprecated ? "true" : "false") +
           ", \"help_more\": " + (row.help_more ? "true" : "false") + ", \"help\": " + json_string(row.help) + "}";
    out += i + 1 < rows.size() ? ",\n" : "\n";
  }
  return out + "  ]\n}\n";
}

}  // namespace sondrel::lint
