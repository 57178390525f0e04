#include "toml_document.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include <fmt/core.h>

#include "unicode.hpp"

namespace sondrel::mail {
namespace {

using Kind = TomlValue::Kind;
using Origin = TomlValue::Origin;

bool is_bare_key_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The characters of an unquoted value: numbers, booleans and dates.
bool is_token_character(char c) { return is_bare_key_character(c) || c == '+' || c == '.' || c == ':'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != '\t') || byte == 0x7F;
}

int digit_value(char c, int base) {
  int value = 36;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

void append_utf8(std::string& out, std::uint32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

// Digits of `base` from `at` of `text`, single underscores allowed between
// two digits; the offset past them, or nothing when there is no digit at
// `at` or an underscore stands elsewhere. Without `leading_zeros`, a
// first 0 must stand alone.
std::optional<std::size_t> digit_run(std::string_view text, std::size_t at, int base, bool leading_zeros) {
  if (at >= text.size() || digit_value(text[at], base) < 0) return std::nullopt;
  if (!leading_zeros && text[at] == '0') {
    ++at;
    if (at < text.size() && (digit_value(text[at], base) >= 0 || text[at] == '_')) return std::nullopt;
    return at;
  }
  ++at;
  while (at < text.size()) {
    if (text[at] == '_') {
      if (at + 1 >= text.size() || digit_value(text[at + 1], base) < 0) return std::nullopt;
      ++at;
    } else if (digit_value(text[at], base) < 0) {
      break;
    }
    ++at;
  }
  return at;
}

enum class Classified { not_this, sound, faulty };

// An integer: decimal with an optional sign, or 0x, 0o or 0b without one;
// faulty when it lies outside the 64-bit signed range.
Classified classify_integer(std::string_view token) {
  std::string_view rest = token;
  bool negative = false;
  const bool signed_token = !rest.empty() && (rest.front() == '+' || rest.front() == '-');
  if (signed_token) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  int base = 10;
  if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'o' || rest[1] == 'b')) {
    if (signed_token) return Classified::not_this;
    base = rest[1] == 'x' ? 16 : rest[1] == 'o' ? 8 : 2;
    rest.remove_prefix(2);
  }
  const auto end = digit_run(rest, 0, base, base != 10);
  if (!end || *end != rest.size()) return Classified::not_this;
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  std::uint64_t value = 0;
  for (char c : rest) {
    if (c == '_') continue;
    const auto digit = static_cast<std::uint64_t>(digit_value(c, base));
    if (value > (limit - digit) / static_cast<std::uint64_t>(base)) return Classified::faulty;
    value = value * static_cast<std::uint64_t>(base) + digit;
  }
  return Classified::sound;
}

// A float: an integer part, then a fraction, an exponent or both; or inf
// or nan, each with an optional sign.
bool is_float(std::string_view token) {
  std::size_t at = 0;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) ++at;
  const std::string_view unsigned_part = token.substr(at);
  if (unsigned_part == "inf" || unsigned_part == "nan") return true;
  auto end = digit_run(token, at, 10, false);
  if (!end) return false;
  at = *end;
  bool fraction_or_exponent = false;
  if (at < token.size() && token[at] == '.') {
    end = digit_run(token, at + 1, 10, true);
    if (!end) return false;
    at = *end;
    fraction_or_exponent = true;
  }
  if (at < token.size() && (token[at] == 'e' || token[at] == 'E')) {
    ++at;
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) ++at;
    end = digit_run(token, at, 10, true);
    if (!end) return false;
    at = *end;
    fraction_or_exponent = true;
  }
  return fraction_or_exponent && at == token.size();
}

// The number of the two decimal digits at `at`, or -1.
int two_digits(std::string_view text, std::size_t at) {
  if (at + 2 > text.size() || !is_digit(text[at]) || !is_digit(text[at + 1])) return -1;
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// A time "HH:MM:SS" with an optional fraction at `at`: the offset past it,
// or nothing.
std::optional<std::size_t> time_end(std::string_view text, std::size_t at) {
  if (at + 8 > text.size()) return std::nullopt;
  const int hour = two_digits(text, at);
  const int minute = two_digits(text, at + 3);
  const int second = two_digits(text, at + 6);
  if (hour < 0 || hour > 23 || text[at + 2] != ':' || minute < 0 || minute > 59 || text[at + 5] != ':' || second < 0 ||
      second > 60) {
    return std::nullopt;
  }
  at += 8;
  if (at < text.size() && text[at] == '.') {
    const std::size_t digits = at + 1;
    for (++at; at < text.size() && is_digit(text[at]); ++at) {
    }
    if (at == digits) return std::nullopt;
  }
  return at;
}

// A date, a time, or both with or without an offset: not_this when the
// token does not begin as one ("YYYY-" or "HH:"), faulty when it does but
// is no date or time.
Classified classify_datetime(std::string_view token) {
  const bool date_like = token.size() >= 5 && two_digits(token, 0) >= 0 && two_digits(token, 2) >= 0 && token[4] == '-';
  const bool time_like = token.size() >= 3 && two_digits(token, 0) >= 0 && token[2] == ':';
  if (time_like) {
    const auto end = time_end(token, 0);
    return end && *end == token.size() ? Classified::sound : Classified::faulty;
  }
  if (!date_like) return Classified::not_this;
  if (token.size() < 10 || token[7] != '-') return Classified::faulty;
  const int year = two_digits(token, 0) * 100 + two_digits(token, 2);
  const int month = two_digits(token, 5);
  const int day = two_digits(token, 8);
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return Classified::faulty;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return Classified::faulty;
  if (token.size() == 10) return Classified::sound;
  if (token.size() < 19 || (token[10] != 'T' && token[10] != 't' && token[10] != ' ')) return Classified::faulty;
  const auto end = time_end(token, 11);
  if (!end) return Classified::faulty;
  const std::string_view offset = token.substr(*end);
  if (offset.empty() || offset == "Z" || offset == "z") return Classified::sound;
  if (offset.size() == 6 && (offset[0] == '+' || offset[0] == '-') && offset[3] == ':') {
    const int hours = two_digits(offset, 1);
    const int minutes = two_digits(offset, 4);
    if (hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59) return Classified::sound;
  }
  return Classified::faulty;
}

struct KeyPart {
  std::string name;
  std::size_t offset;
};

std::string dotted(const std::vector<KeyPart>& parts, std::size_t count) {
  std::string key;
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) key += '.';
    key += parts[i].name;
  }
  return key;
}

TomlMember* find_member(TomlValue& table, std::string_view key) {
  const auto found = std::ranges::find(table.members, key, &TomlMember::key);
  return found == table.members.end() ? nullptr : &*found;
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {
    // A byte order mark before the first line is no part of it.
    if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;
    first_ = at_;
    line_starts_.push_back(0);
    for (std::size_t i = 0; i < text_.size(); ++i) {
      if (text_[i] == '\n') line_starts_.push_back(i + 1);
    }
  }

  std::expected<TomlValue, TomlError> parse() {
    if (!document()) {
      // Every refusal names its reason; none left unnamed can pass as a document.
      if (!failure_) failure_ = Failure{at_, "the file cannot be read as TOML"};
      return std::unexpected(TomlError{position(failure_->offset), std::move(failure_->description)});
    }
    return std::move(root_);
  }

 private:
  struct Failure {
    std::size_t offset;
    std::string description;
  };

  bool document() {
    const std::size_t valid = valid_utf8_length(text_);
    if (valid != text_.size()) {
      return fail(valid, fmt::format("the byte 0x{:02X} belongs to no UTF-8 character: a TOML file is UTF-8",
                                     static_cast<unsigned char>(text_[valid])));
    }
    while (true) {
      skip_spaces();
      if (at_end()) return true;
      const char c = text_[at_];
      if (c == '[') {
        if (!table_header()) return false;
      } else if (c != '#' && c != '\n' && c != '\r') {
        if (!key_value_line()) return false;
      }
      if (!line_end()) return false;
    }
  }

  // --- Reading characters ---

  bool at_end() const { return at_ >= text_.size(); }
  bool next_is(char c) const { return at_ < text_.size() && text_[at_] == c; }
  bool next_is(std::string_view text) const { return text_.substr(at_).starts_with(text); }

  bool fail(std::size_t offset, std::string description) {
    failure_ = Failure{offset, std::move(description)};
    return false;
  }

  TomlPosition position(std::size_t offset) const {
    const auto line = std::ranges::upper_bound(line_starts_, offset) - line_starts_.begin();
    const std::size_t start = line_starts_[static_cast<std::size_t>(line) - 1];
    std::size_t column = 1;
    for (std::size_t i = std::max(start, first_); i < offset && i < text_.size(); ++i) {
      if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) ++column;
    }
    return {static_cast<std::size_t>(line), column};
  }

  // What stands at the reading position, for an error.
  std::string found() const {
    if (at_end()) return "the end of the file";
    const char c = text_[at_];
    if (c == '\n' || next_is("\r\n")) return "the line's end";
    if (is_control(c)) return fmt::format("the control character 0x{:02X}", static_cast<unsigned char>(c));
    const std::size_t length = std::max<std::size_t>(1, utf8_character_length(text_.substr(at_)));
    return "'" + std::string(text_.substr(at_, length)) + "'";
  }

  void skip_spaces() {
    while (next_is(' ') || next_is('\t')) ++at_;
  }

  bool take_line_end() {
    if (next_is('\n')) {
      ++at_;
      return true;
    }
    if (next_is("\r\n")) {
      at_ += 2;
      return true;
    }
    return false;
  }

  bool lone_carriage_return() { return fail(at_, "a carriage return (CR) that no line feed (LF) follows"); }

  bool comment() {
    for (++at_; !at_end(); ++at_) {
      const char c = text_[at_];
      if (c == '\n' || next_is("\r\n")) return true;
      if (c == '\r') return lone_carriage_return();
      if (is_control(c)) return fail(at_, found() + " in a comment");
    }
    return true;
  }

  // White space, then a comment, then the line's end or the file's.
  bool line_end() {
    skip_spaces();
    if (next_is('#') && !comment()) return false;
    if (at_end() || take_line_end()) return true;
    if (next_is('\r')) return lone_carriage_return();
    return fail(at_, "the line's end expected, found " + found());
  }

  // White space, line ends and comments, as arrays allow between values.
  bool skip_blank() {
    while (true) {
      skip_spaces();
      if (next_is('#')) {
        if (!comment()) return false;
      } else if (!take_line_end()) {
        return !next_is('\r') || lone_carriage_return();
      }
    }
  }

  // --- Keys ---

  bool key(std::vector<KeyPart>& parts) {
    while (true) {
      skip_spaces();
      KeyPart part{{}, at_};
      if (!simple_key(part.name)) return false;
      parts.push_back(std::move(part));
      if (parts.size() > kLongestKey)
        return fail(parts.back().offset, fmt::format("a key of more than {} parts", kLongestKey));
      skip_spaces();
      if (!next_is('.')) return true;
      ++at_;
    }
  }

  bool simple_key(std::string& name) {
    if (next_is("\"\"\"") || next_is("'''")) return fail(at_, "a key cannot be a string of several lines");
    if (next_is('"')) return basic_string(name);
    if (next_is('\'')) return literal_string(name);
    if (at_end() || !is_bare_key_character(text_[at_])) {
      return fail(at_, "a key expected (letters, digits, '_' and '-', or a string in quotes), found " + found());
    }
    while (!at_end() && is_bare_key_character(text_[at_])) name += text_[at_++];
    return true;
  }

  // --- Tables ---

  TomlMember& add_member(TomlValue& table, const KeyPart& part) {
    TomlMember& member = table.members.emplace_back();
    member.key = part.name;
    member.key_where = position(part.offset);
    member.value.where = member.key_where;
    return member;
  }

  TomlValue& add_table(TomlValue& table, const KeyPart& part, Origin origin) {
    TomlValue& added = add_member(table, part).value;
    added.kind = Kind::table;
    added.origin = origin;
    if (origin == Origin::dotted_pending) pending_.push_back(&added);
    return added;
  }

  static bool is_inline(const TomlValue& value) {
    return value.origin == Origin::inline_table || value.origin == Origin::inline_dotted;
  }

  bool table_header() {
    const std::size_t start = at_++;
    const bool array = next_is('[');
    if (array) ++at_;
    std::vector<KeyPart> parts;
    if (!key(parts)) return false;
    if (!next_is(']')) return fail(at_, "']' expected after the table's name, found " + found());
    ++at_;
    if (array) {
      if (!next_is(']')) return fail(at_, "']]' expected after the array's name, found " + found());
      ++at_;
    }
    // The tables that dotted keys made in the section just read are
    // defined now: no later section adds to them.
    for (TomlValue* table : pending_) table->origin = Origin::dotted;
    pending_.clear();

    TomlValue* parent = header_parent(parts);
    if (!parent) return false;
    const KeyPart& last = parts.back();
    const std::string name = dotted(parts, parts.size());
    TomlMember* member = find_member(*parent, last.name);
    if (array) {
      if (!member) {
        member = &add_member(*parent, last);
        member->value.kind = Kind::array;
        member->value.array_of_tables = true;
        member->value.where = position(start);
      } else if (!member->value.array_of_tables) {
        return fail(last.offset, "'" + name + "' is already defined, and not as an array of tables [[" + name + "]]");
      }
      section_ = &member->value.items.emplace_back();
    } else if (!member) {
      section_ = &add_table(*parent, last, Origin::header);
    } else if (member->value.is_table() && member->value.origin == Origin::implicit) {
      section_ = &member->value;
      section_->origin = Origin::header;
    } else if (!member->value.is_table() && !member->value.array_of_tables) {
      return fail(last.offset, "'" + name + "' holds a value, so [" + name + "] cannot be a table");
    } else {
      return fail(last.offset, "the table '" + name + "' is defined twice");
    }
    section_->kind = Kind::table;
    section_->origin = Origin::header;
    section_->where = position(start);
    return true;
  }

  // The table that a header's parts but the last name, made where missing.
  TomlValue* header_parent(const std::vector<KeyPart>& parts) {
    TomlValue* table = &root_;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
      TomlMember* member = find_member(*table, parts[i].name);
      if (!member) {
        table = &add_table(*table, parts[i], Origin::implicit);
        continue;
      }
      TomlValue& value = member->value;
      const std::string name = dotted(parts, i + 1);
      if (value.array_of_tables) {
        table = &value.items.back();
      } else if (!value.is_table()) {
        fail(parts[i].offset, "'" + name + "' holds a value, not a table");
        return nullptr;
      } else if (is_inline(value)) {
        fail(parts[i].offset, "'" + name + "' is an inline table { ... }, which nothing can add to");
        return nullptr;
      } else {
        table = &value;
      }
    }
    return table;
  }

  // The table that a key's parts but the last lead to from `table`, made
  // where missing, when the last is not yet there: a dotted key may add to
  // a table that dotted keys made in the same section (or the same inline
  // table) only.
  TomlValue* dotted_parent(TomlValue& table, const std::vector<KeyPart>& parts, bool in_inline_table) {
    TomlValue* current = &table;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
      const std::string name = dotted(parts, i + 1);
      TomlMember* member = find_member(*current, parts[i].name);
      if (!member) {
        current = &add_table(*current, parts[i], in_inline_table ? Origin::inline_dotted : Origin::dotted_pending);
        continue;
      }
      TomlValue& value = member->value;
      if (!value.is_table()) {
        fail(parts[i].offset, "'" + name + "' holds a value, not a table");
        return nullptr;
      }
      const bool open = in_inline_table ? value.origin == Origin::inline_dotted
                                        : value.origin == Origin::implicit || value.origin == Origin::dotted_pending;
      if (!open) {
        fail(parts[i].offset, is_inline(value)
                                  ? "'" + name + "' is an inline table { ... }, which nothing can add to"
                                  : "the table '" + name + "' is defined already; a dotted key cannot add to it");
        return nullptr;
      }
      if (value.origin == Origin::implicit) {
        value.origin = Origin::dotted_pending;
        pending_.push_back(&value);
      }
      current = &value;
    }
    if (find_member(*current, parts.back().name)) {
      fail(parts.back().offset, "the key '" + dotted(parts, parts.size()) + "' is defined twice");
      return nullptr;
    }
    return current;
  }

  bool key_value_line() {
    std::vector<KeyPart> parts;
    if (!key(parts)) return false;
    if (!next_is('=')) return fail(at_, "'=' expected after the key, found " + found());
    ++at_;
    skip_spaces();
    TomlValue* table = dotted_parent(*section_, parts, false);
    if (!table) return false;
    return value(add_member(*table, parts.back()).value, 0);
  }

  // --- Values ---

  bool value(TomlValue& out, std::size_t depth) {
    out.where = position(at_);
    if (next_is('"') || next_is('\'')) {
      out.kind = Kind::string;
      if (next_is("\"\"\"")) return multi_line_string(out.string, '"');
      if (next_is("'''")) return multi_line_string(out.string, '\'');
      return next_is('"') ? basic_string(out.string) : literal_string(out.string);
    }
    if (next_is('[') || next_is('{')) {
      if (depth >= kDeepestNesting) {
        return fail(at_, fmt::format("arrays and inline tables nested more than {} deep", kDeepestNesting));
      }
      return next_is('[') ? array(out, depth + 1) : inline_table(out, depth + 1);
    }
    return bare_value(out);
  }

  bool bare_value(TomlValue& out) {
    const std::size_t start = at_;
    while (!at_end() && is_token_character(text_[at_])) ++at_;
    // A date and a time may stand apart, separated by one space.
    if (at_ - start == 10 && classify_datetime(text_.substr(start, 10)) == Classified::sound && next_is(' ') &&
        two_digits(text_, at_ + 1) >= 0 && at_ + 3 < text_.size() && text_[at_ + 3] == ':') {
      ++at_;
      while (!at_end() && is_token_character(text_[at_])) ++at_;
    }
    const std::string_view token = text_.substr(start, at_ - start);
    if (token.empty()) {
      return fail(at_,
                  "a value expected (a string in quotes, a number, true, false, a date, [ or {), found " + found());
    }
    if (token == "true" || token == "false") {
      out.kind = Kind::boolean;
      return true;
    }
    switch (classify_datetime(token)) {
      case Classified::sound:
        out.kind = Kind::datetime;
        return true;
      case Classified::faulty:
        return fail(start, "'" + std::string(token) + "' is not a valid date or time");
      case Classified::not_this:
        break;
    }
    switch (classify_integer(token)) {
      case Classified::sound:
        out.kind = Kind::integer;
        return true;
      case Classified::faulty:
        return fail(start, "the integer " + std::string(token) + " lies outside the 64-bit range");
      case Classified::not_this:
        break;
    }
    if (is_float(token)) {
      out.kind = Kind::floating;
      return true;
    }
    return fail(start, "'" + std::string(token) + "' is not a value; a string is written in quotes");
  }

  bool array(TomlValue& out, std::size_t depth) {
    out.kind = Kind::array;
    ++at_;
    while (true) {
      if (!skip_blank()) return false;
      if (next_is(']')) {
        ++at_;
        return true;
      }
      if (!value(out.items.emplace_back(), depth)) return false;
      if (!skip_blank()) return false;
      if (next_is(',')) {
        ++at_;
      } else if (next_is(']')) {
        ++at_;
        return true;
      } else {
        return fail(at_, "',' or ']' expected in an array, found " + found());
      }
    }
  }

  bool inline_table(TomlValue& out, std::size_t depth) {
    out.kind = Kind::table;
    out.origin = Origin::inline_table;
    ++at_;
    skip_spaces();
    if (next_is('}')) {
      ++at_;
      return true;
    }
    while (true) {
      std::vector<KeyPart> parts;
      if (!key(parts)) return false;
      if (!next_is('=')) return fail(at_, "'=' expected after the key, found " + found());
      ++at_;
      skip_spaces();
      TomlValue* table = dotted_parent(out, parts, true);
      if (!table) return false;
      // A dotted key nests as deep as the tables it names.
      if (!value(add_member(*table, parts.back()).value, depth + parts.size() - 1)) return false;
      skip_spaces();
      if (next_is(',')) {
        ++at_;
      } else if (next_is('}')) {
        ++at_;
        return true;
      } else {
        return fail(at_, "',' or '}' expected in an inline table, which stays on one line, found " + found());
      }
    }
  }

  // --- Strings ---

  bool unclosed(std::size_t start, std::string_view delimiter) {
    return fail(start, "a string is not closed: " + std::string(delimiter) + " expected before " + found());
  }

  bool basic_string(std::string& out) {
    const std::size_t start = at_++;
    while (true) {
      if (at_end() || text_[at_] == '\n' || text_[at_] == '\r') return unclosed(start, "'\"'");
      const char c = text_[at_];
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c == '\\') {
        if (!escape(out)) return false;
      } else if (is_control(c)) {
        return fail(at_, found() + " in a string; write it as an escape such as \\u001B");
      } else {
        out += c;
        ++at_;
      }
    }
  }

  bool literal_string(std::string& out) {
    const std::size_t start = at_++;
    while (true) {
      if (at_end() || text_[at_] == '\n' || text_[at_] == '\r') return unclosed(start, "\"'\"");
      const char c = text_[at_];
      if (c == '\'') {
        ++at_;
        return true;
      }
      if (is_control(c)) return fail(at_, found() + " in a string");
      out += c;
      ++at_;
    }
  }

  // A string between """ or ''': it may hold line ends, and one or two
  // quotes of its kind anywhere, also just before its end.
  bool multi_line_string(std::string& out, char quote) {
    const std::size_t start = at_;
    const std::string delimiter(3, quote);
    at_ += 3;
    // A line end just after the opening quotes is no part of the string.
    take_line_end();
    while (true) {
      if (at_end()) return unclosed(start, delimiter);
      const char c = text_[at_];
      if (c == quote) {
        std::size_t quotes = 0;
        while (next_is(quote)) {
          ++quotes;
          ++at_;
        }
        if (quotes < 3) {
          out.append(quotes, quote);
          continue;
        }
        if (quotes > 5) return fail(at_ - quotes + 5, "a string of several lines ends with at most two extra quotes");
        out.append(quotes - 3, quote);
        return true;
      }
      if (c == '\\' && quote == '"') {
        if (!escape_or_line_continuation(out)) return false;
      } else if (take_line_end()) {
        out += '\n';
      } else if (c == '\r') {
        return lone_carriage_return();
      } else if (is_control(c)) {
        return fail(at_, found() + " in a string");
      } else {
        out += c;
        ++at_;
      }
    }
  }

  // In a string between """: a backslash that ends its line (white space
  // may follow it) removes the line end and the white space after it.
  bool escape_or_line_continuation(std::string& out) {
    std::size_t after = at_ + 1;
    while (after < text_.size() && (text_[after] == ' ' || text_[after] == '\t')) ++after;
    const std::string_view rest = text_.substr(after);
    if (!rest.starts_with('\n') && !rest.starts_with("\r\n")) return escape(out);
    at_ = after;
    while (take_line_end() || next_is(' ') || next_is('\t')) {
      skip_spaces();
    }
    return !next_is('\r') || lone_carriage_return();
  }

  bool escape(std::string& out) {
    const std::size_t start = at_++;
    if (at_end()) return fail(start, "an escape expected after '\\', found the end of the file");
    const char c = text_[at_++];
    switch (c) {
      case 'b':
        out += '\b';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'r':
        out += '\r';
        return true;
      case '"':
        out += '"';
        return true;
      case '\\':
        out += '\\';
        return true;
      case 'u':
      case 'U':
        return unicode_escape(out, start, c == 'u' ? 4 : 8);
      default:
        at_ = start + 1;
        return fail(start, "'\\' followed by " + found() +
                               " is no escape; TOML knows \\b \\t \\n \\f \\r \\\" \\\\ \\uXXXX and \\UXXXXXXXX");
    }
  }

  bool unicode_escape(std::string& out, std::size_t start, std::size_t digits) {
    std::uint32_t code_point = 0;
    for (std::size_t i = 0; i < digits; ++i, ++at_) {
      const int digit = at_end() ? -1 : digit_value(text_[at_], 16);
      if (digit < 0)
        return fail(start, fmt::format("an escape \\{} takes {} hexadecimal digits", digits == 4 ? 'u' : 'U', digits));
      code_point = code_point * 16 + static_cast<std::uint32_t>(digit);
    }
    if ((code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF) {
      return fail(start, fmt::format("the escape names U+{:04X}, which is no Unicode character", code_point));
    }
    append_utf8(out, code_point);
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t first_ = 0;  // past the byte order mark
  std::vector<std::size_t> line_starts_;
  std::optional<Failure> failure_;
  TomlValue root_;
  TomlValue* section_ = &root_;
  std::vector<TomlValue*> pending_;  // the tables dotted keys made in this section
};

}  // namespace

std::expected<TomlValue, TomlError> parse_toml(std::string_view text) {
  Parser parser(text);
  return parser.parse();
}

}  // namespace sondrel::mail
