#include "analysis.hpp"

#include <algorithm>
#include <cstring>

#include "batch_plan.hpp"
#include "command_file_lines.hpp"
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

// A stretch is linted in pieces of about this many bytes, each ending at a
// line feed: small enough that an edit re-lints little, large enough that
// a long document has few.
constexpr std::size_t kPieceBytes = std::size_t{16} << 10;

// The file's first bytes that tell UTF-16 or UTF-32 text (16 characters
// of up to 4 bytes): the first stretch holds at least these.
constexpr std::size_t kShortestFirstStretch = 64;

}  // namespace

std::optional<std::vector<lint::PlannedMessage>> plan_of(std::string_view text) {
  if (!is_valid_utf8(text)) return std::nullopt;
  // The plan counts every command line, whatever the interpreter makes of
  // it, as the linter's does.
  lint::BatchPlan plan(true);
  for_each_command_file_line(text, [&](const CommandFileLine& line) {
    if (line.is_command) (void)plan.add(line.number, line.command, 0, true);
    return true;
  });
  plan.finish();
  return plan.take_plan();
}

void Linter::apply(const Document::Edit& edit) {
  // Every stretch that the edit touches or borders (ends where it begins,
  // or begins where it ends) is linted again, as one.
  const std::size_t low = edit.replaced.begin;
  const std::size_t high = edit.replaced.end;
  std::size_t start = 0;
  std::size_t first = stretches_.size();
  std::size_t last = 0;
  std::size_t merged = 0;
  for (std::size_t i = 0; i < stretches_.size(); ++i) {
    const std::size_t end = start + stretches_[i].bytes;
    if (start <= high && end >= low) {
      first = std::min(first, i);
      last = i;
      merged += stretches_[i].bytes;
    }
    start = end;
  }
  if (first == stretches_.size()) {
    stretches_.clear();  // not where the text is: start again from the whole
    return;
  }
  const std::size_t removed = edit.replaced.end - edit.replaced.begin;
  stretches_.erase(stretches_.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                   stretches_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  stretches_[first] = Stretch{merged >= removed ? merged - removed + edit.inserted : 0, 0, false, false, {}};
}

void Linter::lint(std::string_view text, std::size_t begin, Stretch& stretch, std::vector<Stretch>& into) {
  const std::size_t end = begin + stretch.bytes;
  std::size_t at = begin;
  std::string piece;
  while (at < end) {
    std::size_t piece_end = std::min(at + kPieceBytes, end);
    if (piece_end < end) {
      const std::size_t lf = text.find('\n', piece_end - 1);
      piece_end = lf == std::string_view::npos || lf >= end ? end : lf + 1;
    }
    const std::string_view bytes = text.substr(at, piece_end - at);
    Stretch linted{bytes.size(), static_cast<std::size_t>(std::ranges::count(bytes, '\n')), true, true, {}};
    // Linted as a file of these lines. A piece that is one last line
    // without its line feed is given one, which changes nothing of the
    // line's own findings, so that it never reads as a file of
    // carriage-return line ends.
    piece.assign(bytes);
    if (linted.lines == 0) piece.push_back('\n');
    Collector collector(piece, linted.found);
    (void)lint::lint_text_in_place(piece, {}, collector);
    // What the engine says of the piece as a whole file is said of the
    // document once, below.
    std::erase_if(linted.found, [&](const Diagnostic& d) {
      if (d.code == lint::Code::no_command) {
        linted.has_command = false;
        no_command_ = d;
        return true;
      }
      return d.code == lint::Code::utf16_or_utf32 && at != 0;
    });
    into.push_back(std::move(linted));
    at = piece_end;
  }
}

std::vector<Diagnostic> Linter::diagnostics(Document& document) {
  const std::string_view text = document.text();
  const Document::Edits edits = document.take_edits();
  if (edits.whole) stretches_.clear();
  for (const Document::Edit& edit : edits.edits) {
    if (stretches_.empty()) break;
    apply(edit);
  }
  std::size_t covered = 0;
  for (const Stretch& stretch : stretches_) covered += stretch.bytes;
  if (stretches_.empty() || covered != text.size()) stretches_.assign(1, Stretch{text.size(), 0, false, false, {}});

  std::vector<Diagnostic> found;
  if (text.find('\n') == std::string_view::npos || !is_valid_utf8(text)) {
    // About the file as a whole: linted whole, and whole again next time.
    stretches_.clear();
    std::string copy(text);
    Collector collector(copy, found);
    (void)lint::lint_text_in_place(copy, {}, collector);
    return found;
  }
  // The first stretch holds the file's first bytes whole.
  while (stretches_.size() > 1 && stretches_[0].bytes < kShortestFirstStretch) {
    stretches_[0] = Stretch{stretches_[0].bytes + stretches_[1].bytes, 0, false, false, {}};
    stretches_.erase(stretches_.begin() + 1);
  }
  std::vector<Stretch> linted;
  linted.reserve(stretches_.size());
  std::size_t begin = 0;
  for (Stretch& stretch : stretches_) {
    const std::size_t bytes = stretch.bytes;
    if (stretch.linted) {
      linted.push_back(std::move(stretch));
    } else {
      lint(text, begin, stretch, linted);
    }
    begin += bytes;
  }
  stretches_ = std::move(linted);

  std::size_t line_base = 0;
  std::size_t byte_base = 0;
  bool any_command = false;
  for (const Stretch& stretch : stretches_) {
    for (Diagnostic d : stretch.found) {
      d.line += line_base;
      d.bytes.begin += byte_base;
      d.bytes.end += byte_base;
      found.push_back(std::move(d));
    }
    line_base += stretch.lines;
    byte_base += stretch.bytes;
    any_command = any_command || stretch.has_command;
  }
  if (!any_command && no_command_) found.push_back(*no_command_);
  return found;
}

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
  const auto after = std::ranges::upper_bound(
      plan, line, {}, [](const lint::PlannedMessage& m) { return m.lines.empty() ? std::size_t{0} : m.lines.front(); });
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
