/*
 * Gives each diagnostic code its printed name, default severity and one-line summary. All three
 * lookups go through info(), which uses the code's enum value as an index into one constant table,
 * so the table's rows must stand in the order of the enum in diagnostic.hpp. Nothing here changes
 * at run time.
 */
#include "diagnostic.hpp"

#include <array>

namespace sondrel::lint {
namespace {

// The views point at string literals, so what the lookups return stays valid for the whole run of
// the program.
struct CodeInfo {
  std::string_view name;
  // The severity before --werror, under which the Reporter in lint.cpp raises every diagnostic to
  // an error.
  Severity severity;
  std::string_view summary;
};

// One row for each Code, in the same order: Code::tab has the value 28 and must find its row at
// index 28. A new code needs its row at the matching place. One row too many does not compile, but
// a missing last row would be filled with empty texts and the severity warning, and two swapped
// rows would go unnoticed by the compiler. The backslash in '?\?' keeps the two question marks and
// the quote from forming a trigraph; the text still reads as two question marks.
constexpr std::array<CodeInfo, kCodeCount> kCodes{{
    {"not-utf8", Severity::error, "the file is not valid UTF-8; sondrel reads none of it"},
    {"empty-command", Severity::error, "a line of white space only, or an empty piece around a ';'"},
    {"leading-blank", Severity::error, "a piece after a ';' begins with a blank, so the float finds no command name"},
    {"mnemonic-too-long", Severity::error, "the first word has more than three characters"},
    {"unknown-command", Severity::error, "no command has that mnemonic; up to three similar ones are suggested"},
    {"not-a-digit", Severity::error, "a character that is not a digit of the base the command reads its values in"},
    {"sign-without-digit", Severity::error, "a '-' with no digit after it"},
    {"below-minimum", Severity::error, "a value below the command's lower bound"},
    {"above-maximum", Severity::error, "a value above the command's upper bound"},
    {"missing-value", Severity::error, "a value the command needs is not there"},
    {"line-ends-early", Severity::error, "a carriage return ends the command before a value it needs"},
    {"carriage-return", Severity::error, "a carriage return inside a command: the float drops what follows it"},
    {"command-failed", Severity::error, "the command's routine reported a failure"},
    {"invalid-ascii", Severity::error,
     "an accepted command holds a character that is not ASCII, which the encoder refuses"},
    {"input-too-large", Severity::error, "an accepted command is longer than one SBD message can carry"},
    {"hex-reads-decimal-digits", Severity::warning,
     "a command that reads hexadecimal has a value of decimal digits only"},
    {"value-dropped", Severity::warning, "a value the command does not take; the float drops it"},
    {"ignored-text", Severity::warning, "text after the last value the float reads"},
    {"empty-value-accepted", Severity::warning, "a missing value that the float takes as 0xDEADBEEF"},
    {"value-wraps", Severity::warning, "a value that does not fit in 32 bits; the float keeps its low 32 bits"},
    {"sign-inside-value", Severity::warning, "a '-' inside a value makes the whole value negative"},
    {"semicolon-in-command", Severity::warning,
     "a ';' inside a command: the float receives the pieces as separate commands"},
    {"deprecated-command", Severity::warning, "the float accepts the command but reports it as deprecated"},
    {"help-request", Severity::warning, "'?' or '?\?' only makes the float print its command list"},
    {"equals-comment", Severity::warning,
     "a line beginning with '=': a comment when checked, a command under sondrel -n"},
    {"no-command", Severity::warning, "the file holds no command, so sondrel writes no SBD file"},
    {"utf16-or-utf32", Severity::warning, "the file looks like UTF-16 or UTF-32 text read as UTF-8"},
    {"byte-order-mark", Severity::warning, "a byte order mark (U+FEFF) in a command"},
    {"tab", Severity::warning, "a tab in a command: the float separates words by blanks only"},
    {"non-ascii-space", Severity::warning, "a space character that is not the ASCII blank, such as a no-break space"},
    {"invisible-character", Severity::warning, "a zero-width or other invisible formatting character"},
    {"control-character", Severity::warning, "a control character in a command"},
    {"non-ascii-character", Severity::warning,
     "a character that is not ASCII, which may look like a Latin letter or digit"},
    {"leftover-sbd-file", Severity::warning,
     "with -o: an SBD file numbered beyond those this file makes, left from an earlier run"},
    {"leftover-check-failed", Severity::warning, "with -o: the folder of the output name could not be looked through"},
}};

// The index is not checked. Every enumerator is in range, because kCodeCount is one more than the
// last of them; a code added after leftover_check_failed would need kCodeCount to name it instead.
const CodeInfo& info(Code code) { return kCodes[static_cast<std::size_t>(code)]; }

}  // namespace

std::string_view code_name(Code code) { return info(code).name; }
// Findings also relies on this to choose which finding counts as a line's first error, so changing
// a row's severity can change which findings a crowded line shows.
Severity default_severity(Code code) { return info(code).severity; }
std::string_view code_summary(Code code) { return info(code).summary; }

std::string_view severity_name(Severity severity) { return severity == Severity::error ? "error" : "warning"; }

}  // namespace sondrel::lint
