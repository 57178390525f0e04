/*
 * Answers an editor's requests about a command file: hover texts, completions, value hints, fixes,
 * message marks and an outline of sections. For a cursor, line_at finds the engine's line and
 * words_at cuts out the words of the ';' piece around it; the first word is looked up as the
 * mnemonic and the others count as its values. Fixes and message marks come from an Analysis,
 * whose byte ranges and line numbers are used as they are, so it must be of the text the document
 * holds now. Nothing here changes the document or keeps state between calls.
 */
#include "features.hpp"

#include <algorithm>
#include <cstdint>

#include "catalogue.hpp"
#include "command_file_lines.hpp"
#include "unicode.hpp"

namespace sondrel::language_service {
namespace {

using lint::Code;
using lint::CommandRow;

// Used in the texts shown to the user; no message is measured against it here.
constexpr std::size_t kMessageLimit = 270;

// The engine's line that holds a byte offset, where it starts, and its text.
struct LineAt {
  std::size_t number;
  std::size_t start;
  std::string_view text;
};

// Lines end at line feeds alone, as the engine counts them, so a lone carriage return stays inside
// the line, unlike in Document's own table. An offset on a line feed belongs to the line it ends.
LineAt line_at(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  const std::size_t start = offset == 0 ? 0 : text.rfind('\n', offset - 1) + 1;  // npos + 1 is 0
  std::string_view line = text.substr(start);
  line = line.substr(0, line.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return {engine_line_of(text, offset), start, line};
}

// An empty line is not a command line, which is why completion, wanted on empty lines too, makes
// its own test.
bool is_command_line(std::string_view line) { return !line.empty() && !is_comment_line(line); }

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The words of the piece of a command line that holds `offset` (the
// command is the line trimmed of white space, its pieces end at ';', as
// the float splits them, and words at blanks), in document bytes.
std::vector<ByteRange> words_at(const LineAt& line, std::size_t offset) {
  const std::string_view command = trim_white_space(line.text);
  // This relies on the trimmed view pointing into the line's own text.
  const std::size_t command_begin = static_cast<std::size_t>(command.data() - line.text.data());
  const std::size_t command_end = command_begin + command.size();
  // A cursor in the white space around the command is moved to its nearest end, to choose a piece.
  // Callers go on comparing the words with the offset they passed in, not with this one.
  const std::size_t at = std::clamp(offset - line.start, command_begin, command_end);
  // Searching from at - 1 puts a cursor just before a ';' in the piece it closes. In "AB 1;CD 2",
  // offset 4 gives the words AB and 1, and offset 5 gives CD and 2. At the command's start nothing
  // is searched, since at - 1 could wrap below zero.
  std::size_t begin = at == command_begin ? command_begin : line.text.rfind(';', at - 1);
  begin = begin == std::string_view::npos || begin < command_begin ? command_begin
          : at == command_begin                                    ? command_begin
                                                                   : begin + 1;
  // Without a further ';' the search gives npos, and the minimum falls back to the command's end.
  const std::size_t end = std::min(line.text.find(';', at), command_end);
  std::vector<ByteRange> words;
  std::size_t i = begin;
  while (i < end) {
    while (i < end && is_blank(line.text[i])) ++i;
    const std::size_t word = i;
    while (i < end && !is_blank(line.text[i])) ++i;
    if (i > word) words.push_back({line.start + word, line.start + i});
  }
  return words;
}

// The word touching `offset` (the cursor just after a word touches it).
std::optional<std::size_t> word_touching(const std::vector<ByteRange>& words, std::size_t offset) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Both ends count as touching, yet two words cannot both match, because at least one blank
    // lies between them.
    if (words[i].begin <= offset && offset <= words[i].end) return i;
  }
  return std::nullopt;
}

// The view points into the document's text and lasts until that text changes.
std::string_view bytes_of(const Document& document, ByteRange range) {
  return std::string_view(document.text()).substr(range.begin, range.end - range.begin);
}

std::string bounds_text(const CommandRow& row, std::size_t index) {
  if (!row.range_checked) return "not checked against bounds";
  // Hexadecimal bounds are given twice, in base 16 and then in decimal in brackets; other bases
  // get decimal alone.
  if (row.base == 16) {
    return lint::in_base(row.minimum[index], 16) + ".." + lint::in_base(row.maximum[index], 16) + " (" +
           std::to_string(row.minimum[index]) + ".." + std::to_string(row.maximum[index]) + ")";
  }
  return std::to_string(row.minimum[index]) + ".." + std::to_string(row.maximum[index]);
}

std::string row_markdown(const CommandRow& row) {
  std::string text = "**" + std::string(row.mnemonic) + "**: " + std::string(row.help) + "\n\n";
  if (row.values == 0) {
    text += "Takes no value.\n";
  } else {
    text += "Takes " + std::to_string(row.values) + (row.values == 1 ? " value" : " values") + ", read in " +
            std::string(lint::base_name(row.base)) + ":\n\n";
    for (std::size_t i = 0; i < row.values; ++i) {
      text += "- " + std::string(lint::value_name(i, row.values)) + ": " + bounds_text(row, i) + "\n";
    }
  }
  if (row.deprecated) text += "\n*Deprecated*: the float takes it but reports it as deprecated.\n";
  return text;
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // Larger than the bases in use, so the caller's single comparison refuses it as a digit.
  return 99;
}

// The number `word` stands for in `base`, when it is one: an optional '-'
// and digits of the base; none for anything else or past 64 bits.
std::optional<std::int64_t> number_in_base(std::string_view word, unsigned base) {
  const bool negative = word.starts_with('-');
  if (negative) word.remove_prefix(1);
  // The sign is already off, so this counts digits. Fifteen hexadecimal digits fill 60 bits, so
  // the loop cannot overflow for bases up to 16; a longer word is refused even if it starts with
  // zeros.
  if (word.empty() || word.size() > 15) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : word) {
    const int digit = digit_value(c);
    if (digit >= static_cast<int>(base)) return std::nullopt;
    value = value * base + digit;
  }
  // In base 16, "-1F" is read as 1 * 16 + 15 = 31 and returned as -31.
  return negative ? -value : value;
}

// `index` counts values from 0, without the mnemonic. A word past the last value gets a different
// text, and returning there keeps the row's bounds from being read beyond its values.
std::string value_markdown(const CommandRow& row, std::size_t index, std::string_view word) {
  const std::string mnemonic(row.mnemonic);
  if (index >= row.values) {
    return "**" + mnemonic + "** takes " +
           (row.values == 0 ? std::string("no value")
                            : "only " + std::to_string(row.values) + " value" + (row.values == 1 ? "" : "s")) +
           ": the float drops this word.\n";
  }
  std::string text = "The " + std::string(lint::value_name(index, row.values)) + " of **" + mnemonic + "**, read in " +
                     std::string(lint::base_name(row.base));
  // A word that is no number in this base is left out of the sentence, and the bounds still
  // follow. The decimal form is added for base 16, where it differs from what was typed.
  if (const auto number = number_in_base(word, row.base)) {
    text += ": `" + std::string(word) + "`";
    if (row.base == 16) text += " = " + std::to_string(*number);
  }
  text += ".\n\nChecked against " + bounds_text(row, index) + ".\n";
  // With the minimum above the maximum the interval is empty, which the bounds alone don't make
  // plain.
  if (row.range_checked && row.minimum[index] > row.maximum[index]) text += "No value passes these bounds.\n";
  return text;
}

// Without a plan it says so in a sentence; with a plan that doesn't carry this line it returns an
// empty string, which hover takes as nothing to show.
std::string message_markdown(const Analysis& analysis, std::size_t line) {
  if (!analysis.plan) return "No SBD message: the file's commands are not all accepted.\n";
  const lint::PlannedMessage* message = message_of_line(*analysis.plan, line);
  if (!message) return {};
  return "SBD message " + std::to_string(message->index + 1) + " of " + std::to_string(analysis.plan->size()) + " · " +
         std::to_string(message->bytes) + " of " + std::to_string(kMessageLimit) + " bytes\n";
}

// "did you mean MIS, MPS or MSN?" at the end of a message: the mnemonics.
std::vector<std::string> suggested(std::string_view message) {
  constexpr std::string_view kStart = "did you mean ";
  const std::size_t at = message.rfind(kStart);
  if (at == std::string_view::npos || !message.ends_with('?')) return {};
  std::string_view list = message.substr(at + kStart.size());
  list.remove_suffix(1);
  std::vector<std::string> names;
  while (!list.empty()) {
    // The nearer separator ends the name. "MIS, MPS or MSN" is cut at ", " (2 bytes skipped), then
    // at " or " (4 bytes skipped), and MSN, with no separator after it, is taken whole and ends
    // the loop.
    std::size_t end = std::min(list.find(", "), list.find(" or "));
    names.emplace_back(list.substr(0, end));
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + (list.substr(end).starts_with(", ") ? 2 : 4));
  }
  return names;
}

std::size_t characters_in(std::string_view text) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are passed over, so a no-break space, C2
  // A0, counts once.
  return static_cast<std::size_t>(std::ranges::count_if(text, [](unsigned char b) { return (b & 0xC0) != 0x80; }));
}

// A carriage return inside a command stands where the operator sees a line
// break: it becomes one, except at the end of a line, where it goes.
std::vector<TextEdit> carriage_return_edits(const Document& document, const Diagnostic& diagnostic) {
  const std::string_view text = document.text();
  std::vector<TextEdit> edits;
  // The message's words tell the two cases apart. For a file with CR line ends the whole text is
  // gone through, not just the diagnostic's range.
  const bool whole_file = diagnostic.message.find("CR line ends") != std::string::npos;
  const std::size_t begin = whole_file ? 0 : diagnostic.bytes.begin;
  const std::size_t end = whole_file ? text.size() : diagnostic.bytes.end;
  for (std::size_t at = begin; at < end; ++at) {
    if (text[at] != '\r') continue;
    // A carriage return followed by another counts as ending the line, so in "a\r\rb" the first is
    // removed and the second becomes the one line break.
    const bool ends_line = at + 1 == text.size() || text[at + 1] == '\n' || text[at + 1] == '\r';
    if (whole_file && at + 1 < text.size() && text[at + 1] == '\n') continue;  // a CR LF stays
    // With CR line ends each lone carriage return is itself the line end, so it is replaced and
    // not removed, even as the text's last byte.
    edits.push_back({{at, at + 1}, ends_line && !whole_file ? "" : "\n"});
  }
  return edits;
}

}  // namespace

// Joins what is known of the word under the cursor to the SBD message carrying the line. The
// message is shown even if the mnemonic is unknown or no word is touched, and the range is then
// the whole line.
std::optional<Hover> hover(const Document& document, const Analysis& analysis, std::size_t offset) {
  const LineAt line = line_at(document.text(), offset);
  if (!is_command_line(line.text)) return std::nullopt;
  const std::string message = message_markdown(analysis, line.number);
  const std::vector<ByteRange> words = words_at(line, offset);
  const std::optional<std::size_t> index = word_touching(words, offset);
  // The first word of the cursor's own piece decides the row, so on a line with several commands
  // each is explained by its own mnemonic.
  const CommandRow* row = words.empty() ? nullptr : lint::find_command(bytes_of(document, words.front()));
  std::string text;
  ByteRange range{line.start, line.start + line.text.size()};
  if (index && row) {
    range = words[*index];
    // Word 0 is the mnemonic, so word k holds value k - 1.
    text = *index == 0 ? row_markdown(*row) : value_markdown(*row, *index - 1, bytes_of(document, range));
  }
  if (text.empty() && message.empty()) return std::nullopt;
  if (!text.empty() && !message.empty()) text += "\n---\n\n";
  return Hover{range, text + message};
}

// Offers the full table whatever has been typed, leaving the narrowing to the caller. The mnemonic
// being typed is replaced whole, even with the cursor in its middle, so no tail of it is left
// behind.
std::vector<CompletionItem> completion(const Document& document, std::size_t offset) {
  const LineAt line = line_at(document.text(), offset);
  if (!line.text.empty() && is_comment_line(line.text)) return {};
  const std::vector<ByteRange> words = words_at(line, offset);
  ByteRange replaced{offset, offset};
  if (!words.empty()) {
    // The replaced range stays empty at the cursor, which makes the item an insertion.
    if (offset < words.front().begin) {
      // Before the first word: a mnemonic goes in front of it.
    } else if (offset <= words.front().end) {
      replaced = words.front();
    } else {
      return {};  // among the values
    }
  }
  std::vector<CompletionItem> items;
  for (const CommandRow& row : lint::command_rows()) {
    // The leading digit sorts the deprecated commands after all the others, and the mnemonic
    // orders each group.
    std::string sort_text(row.deprecated ? "1" : "0");
    sort_text += row.mnemonic;
    items.push_back({std::string(row.mnemonic), std::string(row.help), row.deprecated, std::move(sort_text), replaced});
  }
  return items;
}

std::optional<SignatureHelp> signature_help(const Document& document, std::size_t offset) {
  const LineAt line = line_at(document.text(), offset);
  if (!is_command_line(line.text)) return std::nullopt;
  const std::vector<ByteRange> words = words_at(line, offset);
  // While the cursor still touches the mnemonic there is no value to describe.
  if (words.empty() || offset <= words.front().end) return std::nullopt;
  const CommandRow* row = lint::find_command(bytes_of(document, words.front()));
  if (!row) return std::nullopt;
  SignatureHelp help;
  help.label = std::string(row->mnemonic);
  help.documentation = std::string(row->help);
  for (std::size_t i = 0; i < row->values; ++i) {
    help.label += ' ';
    // Each parameter is kept as the byte range of its "<...>" within the label, brackets included,
    // so begin has to be taken after the blank and before the '<'.
    const std::size_t begin = help.label.size();
    help.label += '<';
    help.label += bounds_text(*row, i);
    help.label += '>';
    help.parameters.emplace_back(begin, help.label.size());
    help.parameter_documentation.push_back(std::string(lint::value_name(i, row->values)) + ", " +
                                           std::string(lint::base_name(row->base)) + ": " + bounds_text(*row, i));
  }
  // The value being typed: the one the cursor touches, or the next.
  std::size_t active = 0;
  // In "AB 1 2", offset 4 touches the 1 and gives value 0, while offset 5 is past it and gives
  // value 1. After "AB 1 " the loop ends with value 1, the one about to be typed.
  for (std::size_t k = 1; k < words.size(); ++k) {
    if (offset > words[k].end) {
      active = k;
    } else {
      if (offset >= words[k].begin) active = k - 1;
      break;
    }
  }
  // Words beyond the last value keep the last one active. The test for 0 values is needed because
  // 0 - 1 would wrap round.
  help.active_parameter = std::min(active, row->values == 0 ? std::size_t{0} : row->values - 1);
  return help;
}

std::vector<CodeAction> code_actions(const Document& document, const Analysis& analysis, ByteRange range) {
  // The fixes of every diagnostic on the lines asked about: a cursor is
  // often beside the problem, not on it.
  const LineAt first = line_at(document.text(), range.begin);
  const LineAt last = line_at(document.text(), range.end);
  // From here on the range runs from the start of the first line to the end of the last, without
  // its break.
  range = {first.start, last.start + last.text.size()};
  std::vector<CodeAction> actions;
  for (std::size_t i = 0; i < analysis.diagnostics.size(); ++i) {
    const Diagnostic& d = analysis.diagnostics[i];
    // Diagnostics about the file as a whole have no place to edit and are skipped. The strict
    // comparisons let a diagnostic in that only touches an end of the range, so an empty one at
    // the line's end counts.
    if (d.line == 0 || d.bytes.begin > range.end || d.bytes.end < range.begin) continue;
    const std::string_view concerned = bytes_of(document, d.bytes);
    const auto add = [&](std::string title, std::vector<TextEdit> edits) {
      // An action without edits is not offered. `i` ties it to its diagnostic's place in
      // analysis.diagnostics, so that list's order must not change while the actions are in use.
      if (!edits.empty()) actions.push_back({std::move(title), i, std::move(edits), false});
    };
    const std::size_t before = actions.size();
    switch (d.code) {
      case Code::unknown_command:
      case Code::mnemonic_too_long:
        // A word that holds more than a mnemonic's letters (a value after a
        // tab or a no-break space) keeps them: its own fix is the other
        // diagnostic's.
        if (std::ranges::all_of(concerned, [](unsigned char c) { return c > 0x20 && c < 0x7F; })) {
          for (const std::string& name : suggested(d.message)) add("Change to " + name, {{d.bytes, name}});
        }
        break;
      case Code::tab:
      case Code::non_ascii_space:
        // One blank for each character, not for each byte, so the characters after it keep their
        // columns.
        add("Replace with blanks", {{d.bytes, std::string(characters_in(concerned), ' ')}});
        break;
      case Code::control_character:
        add("Remove the control characters", {{d.bytes, ""}});
        break;
      case Code::invisible_character:
        add("Remove the invisible characters", {{d.bytes, ""}});
        break;
      case Code::byte_order_mark:
        add("Remove the byte order mark", {{d.bytes, ""}});
        break;
      case Code::carriage_return:
        add(d.message.find("CR line ends") != std::string::npos ? "Make every line end a line feed"
                                                                : "Make the carriage return a line break",
            carriage_return_edits(document, d));
        break;
      case Code::equals_comment:
        // The empty range makes this an insertion in front of the line's existing bytes.
        add("Make it a '//' comment", {{{d.bytes.begin, d.bytes.begin}, "//"}});
        break;
      default:
        break;
    }
    // Preferred only when this diagnostic gave a single action: with three suggested names none
    // stands out, and the user has to choose.
    if (actions.size() == before + 1) actions.back().preferred = true;
  }
  return actions;
}

std::vector<MessageMark> message_marks(const Document& document, const Analysis& analysis) {
  std::vector<MessageMark> marks;
  if (!analysis.plan) return marks;
  // Plans list their lines in file order, so this walks forward through the text once; asking in
  // another order would send it back to the start.
  EngineLines lines(document.text());
  for (const lint::PlannedMessage& message : *analysis.plan) {
    if (message.lines.empty()) continue;
    // The count is the size of the whole plan, so it includes messages without lines, which get no
    // mark.
    MessageMark mark{message.index, analysis.plan->size(), message.bytes, 0, 0, 0};
    mark.first_line_start = lines.start_of(message.lines.front());
    mark.first_line_end = mark.first_line_start + lines.line(message.lines.front()).size();
    const std::size_t last_start = lines.start_of(message.lines.back());
    mark.last_line_end = last_start + lines.line(message.lines.back()).size();
    marks.push_back(mark);
  }
  return marks;
}

std::string message_label(const MessageMark& mark) {
  return "message " + std::to_string(mark.message + 1) + " of " + std::to_string(mark.count) + " · " +
         std::to_string(mark.bytes) + " of " + std::to_string(kMessageLimit) + " bytes";
}

// A heading is a line starting with "//" whose trimmed rest stands between two runs of "===": "//
// === Dive ===" gives the name "Dive". Text before the first heading belongs to no section.
std::vector<Section> sections(const Document& document) {
  std::vector<Section> found;
  const std::string_view text = document.text();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::string_view inner = line;
    if (inner.starts_with("//")) {
      inner.remove_prefix(2);
      inner = trim_white_space(inner);
      // Six characters are the least that hold both runs without overlap; "=====" would pass the
      // other two tests with the same sign counted twice.
      if (inner.size() >= 6 && inner.starts_with("===") && inner.ends_with("===")) {
        const std::string_view name = trim_white_space(inner.substr(3, inner.size() - 6));
        // The section before ends just ahead of the line feed that precedes this heading. A new
        // section runs to the end of the text until another heading cuts it short.
        if (!found.empty()) found.back().whole.end = start == 0 ? 0 : start - 1;
        found.push_back({std::string(name), {start, start + line.size()}, {start, text.size()}});
      }
    }
    start = end + 1;
  }
  return found;
}

}  // namespace sondrel::language_service
