// What the lint engine finds in a document, kept with byte ranges of the
// document's text so that every front end turns them into its own
// positions: the diagnostics, the same as sondrel-lint's for the same
// bytes, and the plan of SBD messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostic.hpp"
#include "document.hpp"

namespace sondrel::language_service {

struct Diagnostic {
  lint::Code code;
  lint::Severity severity;
  std::size_t line;  // the engine's line number, from 1; 0 for the file as a whole
  ByteRange bytes;   // in the document's text; empty at offset 0 for the file as a whole
  std::string message;
  friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

struct Analysis {
  std::int64_t version = 0;  // of the document analysed
  std::vector<Diagnostic> diagnostics;
  // The SBD messages, as sondrel-lint --plan gives them; none when the
  // encoder refuses a command or the text is not UTF-8.
  std::optional<std::vector<lint::PlannedMessage>> plan;
};

// Lints the document's text as sondrel-lint lints a file of the same
// bytes. Not re-entrant: it runs the interpreter. The text is as it was
// when this returns.
Analysis analyse(Document& document);

// The SBD messages of `text`, as analyse() and sondrel-lint --plan give
// them, from the encoder's batching alone (no command is run).
std::optional<std::vector<lint::PlannedMessage>> plan_of(std::string_view text);

// The diagnostics of a document as it is edited, the same as analyse()
// gives: it keeps what it found in each stretch of lines and lints again
// only the stretches that edits touched since the last call (with their
// neighbours, as an edit at a stretch's end can join two lines). A text
// that is not UTF-8 or has no line feed is linted whole, as its
// diagnostics are about the file as a whole.
class Linter {
 public:
  std::vector<Diagnostic> diagnostics(Document& document);

 private:
  struct Stretch {
    std::size_t bytes = 0;  // from the end of the one before
    std::size_t lines = 0;  // line feeds in it; each stretch but the last ends with one
    bool linted = false;    // its findings below are those of its current bytes
    bool has_command = false;
    std::vector<Diagnostic> found;  // line numbers and bytes counted from the stretch's start
  };

  void apply(const Document::Edit& edit);
  void lint(std::string_view text, std::size_t begin, Stretch& stretch, std::vector<Stretch>& into);

  std::vector<Stretch> stretches_;        // covering the whole text, in order; empty before the first call
  std::optional<Diagnostic> no_command_;  // the engine's words for a file without a command
};

// Lines as the lint engine counts them: each ends at a line feed, and a
// carriage return before it belongs to no line. Turns the engine's line
// numbers into byte offsets, walking on from the last line asked for, so
// that lines asked for in order cost one pass over the text.
class EngineLines {
 public:
  explicit EngineLines(std::string_view text) : text_(text) {}

  // The byte offset where line `number` (from 1) starts; the text's size
  // for a line past the last. Line 0 is taken as line 1.
  std::size_t start_of(std::size_t number);

  // The line as the engine reads it: without its line feed and one
  // carriage return before it.
  std::string_view line(std::size_t number);

 private:
  std::string_view text_;
  std::size_t number_ = 1;  // the line at which start_ stands
  std::size_t start_ = 0;
};

// The engine's line number (from 1) of the line holding byte `offset`.
std::size_t engine_line_of(std::string_view text, std::size_t offset);

// The byte offset in `line` after `column` - 1 characters (the engine's
// 1-based columns), clamped to the line; with `in_bytes`, columns count
// bytes.
std::size_t offset_of_column(std::string_view line, std::size_t column, bool in_bytes);

// The message of `plan` that carries engine line `line`, if any.
const lint::PlannedMessage* message_of_line(const std::vector<lint::PlannedMessage>& plan, std::size_t line);

}  // namespace sondrel::language_service
