// What an editor shows of a command file besides its diagnostics, as
// values in byte ranges of the document: hover, completion, signature
// help, quick fixes, where each SBD message begins, and an outline. Every
// front end (the language server, the browser page) renders these.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis.hpp"
#include "document.hpp"

namespace sondrel::language_service {

struct Hover {
  ByteRange range;       // the word hovered, or the command
  std::string markdown;  // what to show
};

// On a mnemonic: its catalogue row (what it does, each value with its
// bounds and base, deprecated or not). On a value: how the interpreter
// reads it and the bound it is checked against. On any command line: the
// SBD message it goes into and that message's size. Nothing off a command.
std::optional<Hover> hover(const Document& document, const Analysis& analysis, std::size_t offset);

struct CompletionItem {
  std::string label;   // the mnemonic
  std::string detail;  // its help text
  bool deprecated;
  std::string sort_text;  // deprecated ones after the others
  ByteRange replaced;     // the word the mnemonic replaces
};

// The mnemonics, when `offset` is in a command's first word (or on a line
// with no command yet); nothing elsewhere.
std::vector<CompletionItem> completion(const Document& document, std::size_t offset);

struct SignatureHelp {
  std::string label;                                            // "MIS <first value> <second value>"
  std::vector<std::pair<std::size_t, std::size_t>> parameters;  // each value's [begin, end) in the label
  std::vector<std::string> parameter_documentation;             // each value's bounds and base
  std::string documentation;                                    // the help text
  std::size_t active_parameter;
};

// The values of the command at `offset`, once its mnemonic is a known one
// and the cursor is past it.
std::optional<SignatureHelp> signature_help(const Document& document, std::size_t offset);

struct TextEdit {
  ByteRange range;
  std::string text;
};

struct CodeAction {
  std::string title;
  std::size_t diagnostic;  // index in the analysis's diagnostics
  std::vector<TextEdit> edits;
  bool preferred;  // the one fix the diagnostic has
};

// The fixes of the diagnostics on the lines of `range`: the
// did-you-mean mnemonic in place of an unknown or too long one, blanks in
// place of tabs and other spaces, control, invisible and byte order mark
// characters taken out, a carriage return inside a command made a line
// break, and a line beginning with '=' made a '//' comment.
std::vector<CodeAction> code_actions(const Document& document, const Analysis& analysis, ByteRange range);

struct MessageMark {
  std::size_t message;           // from 0
  std::size_t count;             // the messages of the file
  std::size_t bytes;             // the message's size
  std::size_t first_line_start;  // byte offsets of the message's first and last lines
  std::size_t first_line_end;
  std::size_t last_line_end;
};

// Where each SBD message of the plan begins and ends; none without a plan.
std::vector<MessageMark> message_marks(const Document& document, const Analysis& analysis);

// "message 2 of 3 · 262 of 270 bytes" for message index 1 of 3.
std::string message_label(const MessageMark& mark);

struct Section {
  std::string name;   // the heading's text between the "==="
  ByteRange heading;  // the heading line
  ByteRange whole;    // up to the next heading or the end
};

// The "// === Name ===" headings, each with the lines up to the next.
std::vector<Section> sections(const Document& document);

}  // namespace sondrel::language_service
