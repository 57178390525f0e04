#include "analysis.hpp"

#include <algorithm>
#include <cstring>

#include "lint.hpp"
#include "unicode.hpp"

namespace sondrel::language_service {
namespace {

// Keeps each diagnostic the engine hands on, its position turned into
// bytes of the text.
class Collector final : public lint::DiagnosticSink {
 public:
  Collector(std::string_view text, std::vector<Diagnostic>& out) : lines_(text), out_(out) {}

  void add(const lint::Diagnostic& d) override {
    if (d.line == 0) {
      out_.push_back({d.code, d.severity, 0, {0, 0}, d.message});
      return;
    }
    const std::size_t start = lines_.start_of(d.line);
    const std::string_view line = lines_.line(d.line);
    // The engine counts the columns of a file that is not UTF-8 in bytes.
    const bool in_bytes = d.code == lint::Code::not_utf8;
    const std::size_t begin = offset_of_column(line, d.column, in_bytes);
    const std::size_t end = std::max(begin, offset_of_column(line, d.end_column, in_bytes));
    out_.push_back({d.code, d.severity, d.line, {start + begin, start + end}, d.message});
  }

 private:
  EngineLines lines_;
  std::vector<Diagnostic>& out_;
};

}  // namespace

std::size_t EngineLines::start_of(std::size_t number) {
  number = std::max<std::size_t>(number, 1);
  if (number < number_) {
    number_ = 1;
    start_ = 0;
  }
  while (number_ < number && start_ < text_.size()) {
    const void* lf = std::memchr(text_.data() + start_, '\n', text_.size() - start_);
    start_ = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text_.data()) + 1 : text_.size();
    ++number_;
  }
  return number_ == number ? start_ : text_.size();
}

std::string_view EngineLines::line(std::size_t number) {
  const std::size_t start = start_of(number);
  std::string_view line = text_.substr(start);
  line = line.substr(0, line.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

std::size_t engine_line_of(std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, std::min(offset, text.size()));
  return 1 + static_cast<std::size_t>(std::ranges::count(before, '\n'));
}

std::size_t offset_of_column(std::string_view line, std::size_t column, bool in_bytes) {
  const std::size_t characters = column > 0 ? column - 1 : 0;
  if (in_bytes) return std::min(characters, line.size());
  std::size_t offset = 0;
  for (std::size_t i = 0; i < characters && offset < line.size(); ++i) {
    const std::size_t length = utf8_character_length(line.substr(offset));
    offset += length == 0 ? 1 : length;
  }
  return offset;
}

const lint::PlannedMessage* message_of_line(const std::vector<lint::PlannedMessage>& plan, std::size_t line) {
  // Messages carry lines in file order, one after another.
  const auto after = std::ranges::upper_bound(plan, line, {}, [](const lint::PlannedMessage& m) {
    return m.lines.empty() ? std::size_t{0} : m.lines.front();
  });
  if (after == plan.begin()) return nullptr;
  const lint::PlannedMessage& message = *(after - 1);
  return std::ranges::binary_search(message.lines, line) ? &message : nullptr;
}

Analysis analyse(Document& document) {
  Analysis analysis;
  analysis.version = document.version();
  Collector collector(document.text(), analysis.diagnostics);
  lint::FileOutcome outcome = lint::lint_text_in_place(document.text_in_place(), {.plan = true}, collector);
  analysis.plan = std::move(outcome.plan);
  return analysis;
}

}  // namespace sondrel::language_service
