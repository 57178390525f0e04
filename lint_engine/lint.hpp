// The linter's engine: every problem of a command file, found with the
// checked road's own reading, the float's interpreter and the encoder's
// batching. It prints nothing, throws nothing and touches no file: front
// ends hand it a file's bytes and a sink that takes each diagnostic as the
// line it belongs to is linted.
#pragma once

#include <string>
#include <string_view>

#include "diagnostic.hpp"

namespace sondrel::lint {

struct LintOptions {
  bool plan = false;    // report which lines form each SBD message
  bool werror = false;  // report warnings as errors
};

// Lints one command file's raw bytes (as read from disk) and hands each
// diagnostic to `sink`, in file order: by line, and by column within a
// line; a diagnostic about the file as a whole comes last. The outcome
// has an error exactly when `sondrel FILE` would end with status 1 for a
// file of these bytes. Besides the plan, memory does not grow with the
// file: each line's findings are handed on before the next line is read.
// Not re-entrant: it runs the interpreter. Works on a copy of `bytes`.
FileOutcome lint_text(std::string_view bytes, const LintOptions& options, DiagnosticSink& sink);

// The same for the bytes held in `text`, without the copy, so that a file
// is held in memory once: the interpreter reads each piece of a command
// where it stands, ended by a NUL that is written in place of the byte
// after the piece for the call and then put back. `text` is as it was
// when this returns, and while a diagnostic is handed to the sink.
FileOutcome lint_text_in_place(std::string& text, const LintOptions& options, DiagnosticSink& sink);

}  // namespace sondrel::lint
