// The linter on arbitrary files: every diagnostic's line and columns lie
// inside the file, and the report has an error exactly when the checked
// road fails on the same bytes (the verifier on the bytes as a file would
// hold them, then the encoder's batching, as sondrel runs them); the buffer
// it lints in place holds the file's bytes again afterwards. Reading the
// file itself is the command file target's part and the tests': its system
// calls would slow every run here.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batching.hpp"
#include "fuzz_support.hpp"
#include "json_output.hpp"
#include "lib.hpp"
#include "lint.hpp"
#include "report_output.hpp"
#include "text_file.hpp"
#include "text_output.hpp"
#include "unicode.hpp"

namespace {

// Whether `sondrel FILE` would end with status 1 for a file of these bytes.
bool checked_road_fails(std::string_view bytes) {
  auto commands = sondrel::verify_cmd_bytes(bytes, false);
  if (!commands) return true;
  return !trevane::cmd_strings_to_xmsgs(std::move(*commands));
}

// The lines of the file as the reading splits them, in a list that the
// next run reuses.
const std::vector<std::string_view>& lines_of(std::string_view text) {
  static std::vector<std::string_view> lines;
  lines.clear();
  sondrel::for_each_line(text, [&](std::string_view line) { lines.push_back(line); });
  return lines;
}

std::size_t characters(std::string_view line) {
  return static_cast<std::size_t>(std::ranges::count_if(line, [](unsigned char b) { return (b & 0xC0u) != 0x80u; }));
}

// Where a diagnostic points, which is what the checks below look at.
struct Place {
  sondrel::lint::Code code;
  std::size_t line;
  std::size_t column;
  std::size_t end_column;
};

// Keeps what is written in a string that the next run reuses, so that a
// run does not pay for growing it again.
class ReusedOutput final : public sondrel::lint::ReportOutput {
 public:
  explicit ReusedOutput(std::string& text) : text_(text) { text_.clear(); }
  void write(std::string_view text) override { text_.append(text); }

 private:
  std::string& text_;
};

// Keeps where every diagnostic points and renders it in both forms as it
// comes.
class Collected final : public sondrel::lint::DiagnosticSink {
 public:
  Collected(bool colour, std::vector<Place>& places, std::string& json_text, std::string& text_text)
      : places_(places),
        json_text_(json_text),
        json_out_(json_text),
        text_out_(text_text),
        json_(json_out_),
        text_(text_out_, colour) {
    places_.clear();
  }

  void add(const sondrel::lint::Diagnostic& diagnostic) override {
    places_.push_back({diagnostic.code, diagnostic.line, diagnostic.column, diagnostic.end_column});
    json_.add(diagnostic);
    text_.add(diagnostic);
  }

  const std::vector<Place>& diagnostics() const { return places_; }
  sondrel::lint::JsonReport& json() { return json_; }
  sondrel::lint::TextReport& text() { return text_; }
  const std::string& json_text() const { return json_text_; }

 private:
  std::vector<Place>& places_;
  const std::string& json_text_;
  ReusedOutput json_out_;
  ReusedOutput text_out_;
  sondrel::lint::JsonReport json_;
  sondrel::lint::TextReport text_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  discard_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool plan = size % 2 == 0;
  // Kept from run to run, emptied at the start of each.
  static std::vector<Place> places;
  static std::string json_text;
  static std::string text_text;
  static std::string text;
  Collected collected(size % 3 == 0, places, json_text, text_text);
  collected.json().begin_file("fuzz.txt");
  collected.text().begin_file("fuzz.txt");
  // As sondrel-lint runs it: in the buffer the file was read into, which
  // holds every byte as it was once the run is over.
  text.assign(bytes);
  const sondrel::lint::FileOutcome outcome = sondrel::lint::lint_text_in_place(text, {plan, false}, collected);
  FUZZ_REQUIRE(text == bytes);

  FUZZ_REQUIRE(outcome.has_error() == checked_road_fails(bytes));

  const bool utf8 = sondrel::is_valid_utf8(bytes);
  const std::vector<std::string_view>& lines = lines_of(bytes);
  for (const auto& d : collected.diagnostics()) {
    if (d.line == 0) {
      // Only a file without commands has a diagnostic about it as a whole.
      FUZZ_REQUIRE(d.code == sondrel::lint::Code::no_command && outcome.message_count == std::size_t{0});
      continue;
    }
    FUZZ_REQUIRE(d.column >= 1 && d.end_column >= d.column);
    if (!utf8) {
      // The one diagnostic is at a byte of the file, counted in bytes.
      FUZZ_REQUIRE(collected.diagnostics().size() == 1 &&
                   d.line <= static_cast<std::size_t>(std::ranges::count(bytes, '\n')) + 1);
      continue;
    }
    FUZZ_REQUIRE(d.line <= lines.size());
    const std::size_t last = characters(lines[d.line - 1]) + 1;  // just after the line's last character
    FUZZ_REQUIRE(d.column <= last && d.end_column <= last);
  }
  FUZZ_REQUIRE(outcome.plan.has_value() == (plan && outcome.message_count.has_value()));

  // Both renderers take every report.
  collected.json().end_file(outcome);
  collected.json().finish();
  collected.text().end_file(outcome);
  FUZZ_REQUIRE(sondrel::is_valid_utf8(collected.json_text()));
  return 0;
}
