/*
 * Finds the characters in a command that the float reads differently from how they look, and
 * renders characters and lines as text for messages. find_suspect_characters walks a command once,
 * sorts each character into a kind with suspect_kind, and joins neighbours of one kind into one
 * finding, worded by message_for. append_visible_text makes a line printable by replacing controls
 * and hidden characters. Both walks rely on next_code_point moving the position they pass it past
 * the character it decodes.
 */
#include "characters.hpp"

#include <array>
#include <optional>
#include <utility>

#include "byte_escape.hpp"
#include "catalogue.hpp"
#include "unicode.hpp"

namespace sondrel::lint {
namespace {

// Searched from front to back by code_point_text, so the rows need no order, and they have none:
// U+2212 stands before U+202F. A binary search would need them sorted first. The array size must
// follow the rows, since a size too large would add empty rows for code point 0.
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 26> kNames{{
    {0x00, "NULL"},
    {0x09, "CHARACTER TABULATION"},
    {0x0B, "LINE TABULATION"},
    {0x0C, "FORM FEED"},
    {0x0D, "CARRIAGE RETURN"},
    {0x1B, "ESCAPE"},
    {0x7F, "DELETE"},
    {0x85, "NEXT LINE"},
    {0xA0, "NO-BREAK SPACE"},
    {0xAD, "SOFT HYPHEN"},
    {0x2002, "EN SPACE"},
    {0x2003, "EM SPACE"},
    {0x2007, "FIGURE SPACE"},
    {0x2009, "THIN SPACE"},
    {0x200A, "HAIR SPACE"},
    {0x200B, "ZERO WIDTH SPACE"},
    {0x200C, "ZERO WIDTH NON-JOINER"},
    {0x200D, "ZERO WIDTH JOINER"},
    {0x2010, "HYPHEN"},
    {0x2013, "EN DASH"},
    {0x2212, "MINUS SIGN"},
    {0x202F, "NARROW NO-BREAK SPACE"},
    {0x2060, "WORD JOINER"},
    {0x3000, "IDEOGRAPHIC SPACE"},
    {0xFEFF, "ZERO WIDTH NO-BREAK SPACE"},
    {0xFF10, "FULLWIDTH DIGIT ZERO"},
}};

// The cast keeps the value because code points end at 0x10FFFF, far below the sign bit.
std::string hex_digits(std::uint32_t value) { return in_base(static_cast<std::int32_t>(value), 16); }

// The lower bound leaves ASCII white space out, so that a tab or a carriage return keeps its own
// kind.
bool is_non_ascii_space(std::uint32_t c) { return c >= 0x80 && is_white_space(c); }

// U+FEFF is not in these ranges: suspect_kind gives it a code of its own, and is_hidden adds it
// separately.
bool is_invisible(std::uint32_t c) {
  return c == 0xAD || c == 0x180E || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F);
}

// A control character's picture: U+2400 + the code, U+2421 for DEL.
void append_control_picture(std::string& out, std::uint32_t c) {
  // DEL needs its own case, since 0x2400 + 0x7F would give U+247F, which is no control picture.
  // The callers pass only codes below 0x20 or 0x7F.
  const std::uint32_t picture = c == 0x7F ? 0x2421 : 0x2400 + c;
  // Every picture lies in the three-byte range of UTF-8. ESC, 0x1B, becomes U+241B and is written
  // as the bytes E2 90 9B.
  out += static_cast<char>(0xE0 | (picture >> 12));
  out += static_cast<char>(0x80 | ((picture >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (picture & 0x3F));
}

// The controls from 0x80 to 0x9F have no picture in append_control_picture, so they count as
// hidden and show as U+FFFD.
bool is_hidden(std::uint32_t c) { return (c >= 0x80 && c < 0xA0) || is_invisible(c) || c == 0xFEFF; }

// The kind of a suspect character, or none for a plain printable ASCII one.
std::optional<Code> suspect_kind(std::uint32_t c) {
  // The order of the tests decides the kind. Tab and carriage return are also below 0x20 and would
  // otherwise be plain control characters, and U+FEFF would end as a mere non-ASCII character. The
  // test for 0x80 and above must stay last, because it matches whatever the earlier ones let
  // through.
  if (c == 0x09) return Code::tab;
  if (c == 0x0D) return Code::carriage_return;
  if (c == 0xFEFF) return Code::byte_order_mark;
  if (is_non_ascii_space(c)) return Code::non_ascii_space;
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return Code::control_character;
  if (is_invisible(c)) return Code::invisible_character;
  if (c >= 0x80) return Code::non_ascii_character;
  return std::nullopt;
}

std::string message_for(Code code, std::uint32_t first, std::size_t count) {
  // Only the first character of a run is named. A run of three adds " (and 2 more like it)", and a
  // single one adds nothing.
  const std::string more = count > 1 ? " (and " + std::to_string(count - 1) + " more like it)" : std::string();
  const std::string name = code_point_text(first);
  switch (code) {
    case Code::tab:
      return "a tab (" + name + ")" + more + ": the float separates a command's words by blanks only";
    case Code::byte_order_mark:
      return "a byte order mark (" + name + ")" + more + " is invisible but part of the command";
    case Code::non_ascii_space:
      return name + more + " looks like a blank, but the float does not read it as one";
    case Code::invisible_character:
      return name + more + " is invisible but part of the command";
    case Code::carriage_return:
      return "a carriage return (" + name + ")" + more +
             " inside the command: the float stops reading the command there and drops the rest, so sondrel "
             "refuses it";
    case Code::control_character:
      return "control character " + name + more + " in the command";
    default:
      return name + more + " is not ASCII: it may look like a Latin letter or digit, but the float reads other bytes";
  }
}

}  // namespace

std::string code_point_text(std::uint32_t code_point) {
  std::string number = hex_digits(code_point);
  // Pads to at least four digits: 0xA0 has two, so two zeros go in and give U+00A0. The size test
  // keeps the unsigned subtraction from wrapping for longer numbers such as 1F600.
  number.insert(0, "U+" + std::string(number.size() < 4 ? 4 - number.size() : 0, '0'));
  for (const auto& [point, name] : kNames) {
    if (point == code_point) return number + " " + std::string(name);
  }
  return number;
}

std::string character_text(std::string_view text, std::size_t at) {
  const unsigned char byte = static_cast<unsigned char>(text[at]);
  if (byte > 0x20 && byte < 0x7F) return std::string{'\'', static_cast<char>(byte), '\''};
  if (byte == 0x20) return "a blank";
  // Moves only this function's own copy of `at`; the caller's position stays where it was.
  return code_point_text(next_code_point(text, at));
}

std::string visible_text(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  append_visible_text(out, line);
  return out;
}

void append_visible_text(std::string& out, std::string_view line) {
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t begin = at;
    const unsigned char byte = static_cast<unsigned char>(line[at]);
    if (byte >= 0x20 && byte < 0x7F) {
      // A stretch of printable ASCII goes in whole.
      while (at < line.size() && static_cast<unsigned char>(line[at]) >= 0x20 &&
             static_cast<unsigned char>(line[at]) < 0x7F) {
        ++at;
      }
      out.append(line.substr(begin, at - begin));
      continue;
    }
    // Must come before the decoding below, which is then reached only with a well-formed
    // character. Stepping a single byte lets the walk pick up again at the next good character.
    if (utf8_character_length(line.substr(at)) == 0) {
      out += "\xEF\xBF\xBD";  // a byte that breaks UTF-8, in the line of a not-utf8 diagnostic
      ++at;
      continue;
    }
    const std::uint32_t c = next_code_point(line, at);
    if (c < 0x20 || c == 0x7F) {
      append_control_picture(out, c);
    } else if (is_hidden(c)) {
      out += "\xEF\xBF\xBD";
    } else {
      // Copies the character's original bytes, from `begin` to where decoding left `at`.
      out.append(line.substr(begin, at - begin));
    }
  }
}

void find_suspect_characters(std::string_view command, std::size_t offset, Findings& findings) {
  // Nearly every command is printable ASCII throughout: nothing to find.
  if (is_printable_ascii(command)) return;
  // The run of suspect characters of one kind being read: open while it
  // counts characters.
  std::size_t run_count = 0;
  // Means nothing until a run opens: it is read only while run_count is above 0.
  Code run_code{};
  std::size_t run_begin = 0;
  std::uint32_t run_first = 0;
  // `end` is the offset just past the run's last character, which is where the character that ends
  // it begins. With offset 3, the command "W\t\tG" yields one finding over bytes 4 to 6, with a
  // count of 2.
  auto close_run = [&](std::size_t end) {
    if (run_count > 0) {
      findings.push_back({run_code, offset + run_begin, offset + end, message_for(run_code, run_first, run_count)});
    }
    run_count = 0;
  };
  std::size_t at = 0;
  while (at < command.size()) {
    const std::size_t begin = at;
    // ASCII printable bytes are the rule: decided without decoding.
    const unsigned char byte = static_cast<unsigned char>(command[at]);
    // Both branches move `at` past the character, which is what ends the loop.
    const std::uint32_t c = (byte >= 0x20 && byte < 0x7F) ? (++at, byte) : next_code_point(command, at);
    const std::optional<Code> kind = (byte >= 0x20 && byte < 0x7F) ? std::nullopt : suspect_kind(c);
    if (!kind) {
      // A plain character also ends a run, so two tabs with a blank between them make two
      // findings.
      close_run(begin);
      continue;
    }
    // A change of kind closes the old run first, which sets the count to 0 and lets the next test
    // open a new run at this same character.
    if (run_count > 0 && *kind != run_code) close_run(begin);
    if (run_count == 0) {
      run_code = *kind;
      run_begin = begin;
      run_first = c;
    }
    ++run_count;
  }
  // Reports a run that reaches the end of the command, which no later character would close.
  close_run(command.size());
}

}  // namespace sondrel::lint
