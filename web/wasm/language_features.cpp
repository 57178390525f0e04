// The language service's features for the page's editor: hover,
// completion, quick fixes and where each SBD message begins, the same
// values the language server renders, handed to the page as JSON.
//
// The engine holds one document at a time: the bytes the page checks
// (the opened file's own bytes until it is edited, then the editor's text
// in the file's line ends). The page counts positions in UTF-16 units of
// the editor's text, which is those bytes decoded as a browser decodes
// them (each broken UTF-8 sequence one U+FFFD), and, for a file with CR LF
// line ends, with each CR LF shown as a plain line break. Every offset
// in and out of these functions is in those units.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis.hpp"
#include "diagnostic.hpp"
#include "document.hpp"
#include "features.hpp"
#include "json_output.hpp"

#define SONDREL_EXPORT(name) extern "C" __attribute__((export_name(name)))

namespace language_service = sondrel::language_service;

namespace {

// The last function's result, read by the page through
// sondrel_service_result_data and sondrel_service_result_size.
std::string result;

struct Step {
  std::size_t bytes;
  std::size_t units;
};

bool in_range(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

// The bytes at the start of `text` that make one unit of the editor's
// text or one character of it, and its units: a well-formed UTF-8
// character (two units past U+FFFF), the longest start of one that breaks
// off (one U+FFFD), or a CR of a CR LF the editor shows as a line break
// (none).
Step step_at(std::string_view text, bool crlf_folded) {
  const auto byte = static_cast<unsigned char>(text[0]);
  if (byte < 0x80) return {1, byte == '\r' && crlf_folded && text.size() > 1 && text[1] == '\n' ? 0u : 1u};
  std::size_t needed = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (in_range(byte, 0xC2, 0xDF)) {
    needed = 1;
  } else if (in_range(byte, 0xE0, 0xEF)) {
    needed = 2;
    if (byte == 0xE0) low = 0xA0;
    if (byte == 0xED) high = 0x9F;
  } else if (in_range(byte, 0xF0, 0xF4)) {
    needed = 3;
    if (byte == 0xF0) low = 0x90;
    if (byte == 0xF4) high = 0x8F;
  } else {
    return {1, 1};
  }
  std::size_t length = 1;
  for (; length <= needed; ++length) {
    if (length >= text.size() || !in_range(static_cast<unsigned char>(text[length]), low, high)) return {length, 1};
    low = 0x80;
    high = 0xBF;
  }
  return {length, needed == 3 ? 2u : 1u};
}

// Converts between byte offsets of the document and the editor's units,
// walking on from the last offset converted, so that offsets converted
// in order cost one pass over the text.
class EditorUnits {
 public:
  EditorUnits(std::string_view text, bool crlf_folded) : text_(text), folded_(crlf_folded) {}

  // The units before byte `offset`; an offset inside a character gives
  // its start.
  std::size_t units_of(std::size_t offset) {
    offset = std::min(offset, text_.size());
    if (offset < byte_) reset();
    while (byte_ < offset) {
      const Step step = step_at(text_.substr(byte_), folded_);
      if (byte_ + step.bytes > offset) break;
      advance(step);
    }
    return unit_;
  }

  // The byte offset after `units` units; one inside a character (between
  // the two units of a surrogate pair) gives its start.
  std::size_t offset_of(std::size_t units) {
    if (units < unit_) reset();
    while (byte_ < text_.size() && unit_ < units) {
      const Step step = step_at(text_.substr(byte_), folded_);
      if (unit_ + step.units > units) break;
      advance(step);
    }
    return byte_;
  }

 private:
  void reset() { byte_ = unit_ = 0; }
  void advance(Step step) {
    byte_ += step.bytes;
    unit_ += step.units;
  }

  std::string_view text_;
  bool folded_;
  std::size_t byte_ = 0;
  std::size_t unit_ = 0;
};

struct Service {
  language_service::Document document;
  language_service::Analysis analysis;
  bool crlf_folded = false;
};

Service service;

EditorUnits units() { return EditorUnits(service.document.text(), service.crlf_folded); }

void append_range(std::string& out, EditorUnits& converter, language_service::ByteRange range) {
  out += "\"from\":" + std::to_string(converter.units_of(range.begin));
  out += ",\"to\":" + std::to_string(converter.units_of(range.end));
}

}  // namespace

SONDREL_EXPORT("sondrel_service_result_data") const char* sondrel_service_result_data() { return result.data(); }

SONDREL_EXPORT("sondrel_service_result_size") std::size_t sondrel_service_result_size() { return result.size(); }

// Makes the command file's `size` bytes at `bytes` the document and lints
// it. `crlf_folded` says that the editor shows the file's CR LF line ends
// as plain line breaks.
SONDREL_EXPORT("sondrel_service_open")
void sondrel_service_open(const char* bytes, std::size_t size, int crlf_folded) {
  service.document.replace_all(std::string(bytes, size));
  service.crlf_folded = crlf_folded != 0;
  service.analysis = language_service::analyse(service.document);
  // What the interpreter printed while it read the commands belongs to no
  // run of the program: out now, before the next run's output is taken.
  std::fflush(stdout);
}

// What hovering at `at` shows, as the result: {"from", "to", "markdown"},
// or null.
SONDREL_EXPORT("sondrel_service_hover") void sondrel_service_hover(std::size_t at) {
  EditorUnits converter = units();
  const auto hover = language_service::hover(service.document, service.analysis, converter.offset_of(at));
  if (!hover) {
    result = "null";
    return;
  }
  std::string& out = result;
  out = "{";
  append_range(out, converter, hover->range);
  out += ",\"markdown\":" + sondrel::lint::json_string(hover->markdown) + "}";
}

// The completions at `at`, as the result: {"from", "to", "items"}, the
// word they replace and each mnemonic ({"label", "detail",
// "deprecated"}), the deprecated ones last; null where none fit.
SONDREL_EXPORT("sondrel_service_completion") void sondrel_service_completion(std::size_t at) {
  EditorUnits converter = units();
  std::vector<language_service::CompletionItem> items =
      language_service::completion(service.document, converter.offset_of(at));
  if (items.empty()) {
    result = "null";
    return;
  }
  std::ranges::stable_sort(items, {}, &language_service::CompletionItem::sort_text);
  std::string& out = result;
  out = "{";
  append_range(out, converter, items.front().replaced);
  out += ",\"items\":[";
  for (const auto& item : items) {
    if (out.back() == '}') out += ',';
    out += "{\"label\":" + sondrel::lint::json_string(item.label) +
           ",\"detail\":" + sondrel::lint::json_string(item.detail) +
           ",\"deprecated\":" + (item.deprecated ? "true" : "false") + "}";
  }
  out += "]}";
}

// The quick fixes of the diagnostics on the lines from `from` to `to`, as
// the result: a list of {"title", "preferred", "diagnostic": {"from",
// "to", "code"}, "edits": [{"from", "to", "text"}]}.
SONDREL_EXPORT("sondrel_service_code_actions")
void sondrel_service_code_actions(std::size_t from, std::size_t to) {
  EditorUnits converter = units();
  const std::size_t begin = converter.offset_of(std::min(from, to));
  const std::size_t end = converter.offset_of(std::max(from, to));
  const auto actions = language_service::code_actions(service.document, service.analysis, {begin, end});
  std::string& out = result;
  out = "[";
  for (const auto& action : actions) {
    const language_service::Diagnostic& diagnostic = service.analysis.diagnostics[action.diagnostic];
    if (out.size() > 1) out += ',';
    out += "{\"title\":" + sondrel::lint::json_string(action.title) +
           ",\"preferred\":" + (action.preferred ? "true" : "false") + ",\"diagnostic\":{";
    append_range(out, converter, diagnostic.bytes);
    out += ",\"code\":" + sondrel::lint::json_string(sondrel::lint::code_name(diagnostic.code)) + "},\"edits\":[";
    for (std::size_t i = 0; i < action.edits.size(); ++i) {
      if (i > 0) out += ',';
      out += '{';
      append_range(out, converter, action.edits[i].range);
      out += ",\"text\":" + sondrel::lint::json_string(action.edits[i].text) + "}";
    }
    out += "]}";
  }
  out += "]";
}

// Where each SBD message begins, as the result: a list of {"from", "to",
// "label"}, the message's first line and "message 2 of 3 · 262 of 270
// bytes"; empty when the file makes no messages.
SONDREL_EXPORT("sondrel_service_message_marks") void sondrel_service_message_marks() {
  EditorUnits converter = units();
  std::string& out = result;
  out = "[";
  for (const auto& mark : language_service::message_marks(service.document, service.analysis)) {
    if (out.size() > 1) out += ',';
    out += '{';
    append_range(out, converter, {mark.first_line_start, mark.first_line_end});
    out += ",\"label\":" + sondrel::lint::json_string(language_service::message_label(mark)) + "}";
  }
  out += "]";
}
