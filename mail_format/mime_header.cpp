/*
 * Parses the value of a Content-Type or Content-Disposition field into a lower-case main value and
 * a list of decoded parameters. parse_mime_value works in three passes: a Reader walks the text
 * and collects raw parameters, these are grouped into Pieces by the name before any '*', and each
 * group becomes one parameter. A plain parameter is taken straight from the raw list; one given in
 * sections or encoded goes through joined, which uses percent_decoded. The result keeps the order
 * in which the names first appear.
 */
#include "mime_header.hpp"

#include <algorithm>
#include <map>

#include "ascii_case.hpp"
#include "unicode.hpp"

namespace sondrel::mail_format {
namespace {

// A character of an RFC 2045 token: printable ASCII but the specials.
bool is_token_character(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte > 0x20 && byte < 0x7F && std::string_view("()<>@,;:\\\"/[]?=").find(c) == std::string_view::npos;
}

// Either case of letter is read; -1 marks anything else.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A cursor over one field value that only moves forward and does not own the text. skip() moves
// without a check, so it is called only after next_is() has matched.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool at_end() const { return at_ >= text_.size(); }
  bool next_is(char c) const { return !at_end() && text_[at_] == c; }
  void skip() { ++at_; }

  // White space. A comment in parentheses, which RFC 2045 allows here, is
  // refused: mail programs differ on where one ends.
  std::expected<void, std::string> skip_blank() {
    while (next_is(' ') || next_is('\t')) ++at_;
    if (next_is('(')) return std::unexpected("it holds a comment in parentheses, which mail programs read differently");
    return {};
  }

  // Returns an empty string and stays put when no token starts here, so callers must test for
  // that.
  std::string token() {
    const std::size_t start = at_;
    while (!at_end() && is_token_character(text_[at_])) ++at_;
    return std::string(text_.substr(start, at_ - start));
  }

  // A quoted string's content, with \ quoting the next character.
  std::expected<std::string, std::string> quoted_string() {
    std::string out;
    // The cursor stands on the opening quote, which the first increment steps over.
    for (++at_; !at_end(); ++at_) {
      const char c = text_[at_];
      if (c == '"') {
        ++at_;
        return out;
      }
      if (c == '\\') {
        // The backslash is dropped and the character after it is taken as it is, even a quote; a
        // backslash at the very end leaves the string unclosed.
        if (++at_ == text_.size()) break;
      }
      out += text_[at_];
    }
    return std::unexpected("a quoted string is not closed");
  }

  // Cut to 20 characters, for use in error messages.
  std::string rest() const { return std::string(text_.substr(at_, 20)); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

struct RawParameter {
  // Any '*' suffix is still part of the name here, as in "filename*0*".
  std::string name;  // as written, in lower case
  std::string value;
};

// One parameter's pieces: whether it has a plain form, and its sections
// by number (a lone name* is section 0 alone), each with whether it is
// percent-encoded.
struct Pieces {
  // The plain value itself stays in the list of raw parameters.
  bool plain = false;
  // Tells name* from name*0*, which leaves the same entry in `sections`.
  bool single_extended = false;
  std::map<unsigned, std::pair<std::string, bool>> sections;
};

std::expected<std::string, std::string> percent_decoded(std::string_view text, std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Each digit has its own bounds test, since the text may end in "%" or "%4"; a missing digit
    // counts as -1.
    const int high = i + 1 < text.size() ? hex_value(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? hex_value(text[i + 2]) : -1;
    if (high < 0 || low < 0)
      return std::unexpected("the parameter '" + std::string(name) + "' has a '%' without two hexadecimal digits");
    // "%41" gives 4 * 16 + 1 = 65, the letter 'A'.
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// The parameter `base` from its pieces, decoded.
std::expected<std::string, std::string> joined(const std::string& base, const Pieces& pieces) {
  unsigned expected_number = 0;
  for (const auto& [number, section] : pieces.sections) {
    // The map runs in ascending order, so the first gap shows as a mismatch: with sections 0 and
    // 2, the 2 meets an expected 1, and section 1 is reported missing.
    if (number != expected_number++) {
      return std::unexpected("the parameter '" + base + "' has no section " + std::to_string(expected_number - 1));
    }
  }
  std::string value;
  bool charset_known = false;
  for (const auto& [number, section] : pieces.sections) {
    const auto& [text, extended] = section;
    if (!extended) {
      // A section without the final '*' is taken literally, so a '%' in it stays a '%'.
      value += text;
      continue;
    }
    std::string_view encoded = text;
    if (number == 0) {
      // charset'language'text
      const std::size_t first = encoded.find('\'');
      // If the first quote is missing, its npos is passed on, so that one test covers both quotes.
      const std::size_t second = first == std::string_view::npos ? first : encoded.find('\'', first + 1);
      if (second == std::string_view::npos) {
        return std::unexpected("the parameter '" + base + "*' does not begin with its charset and language (utf-8'')");
      }
      const std::string charset = ascii_lowercase(encoded.substr(0, first));
      if (charset != "utf-8" && charset != "us-ascii") {
        return std::unexpected("the parameter '" + base + "*' is in the charset '" +
                               std::string(encoded.substr(0, first)) + "'; only UTF-8 and US-ASCII are read");
      }
      charset_known = true;
      // Of "utf-8'en'a%20b" this leaves "a%20b"; the language is dropped.
      encoded.remove_prefix(second + 1);
    } else if (!charset_known) {
      // Only section 0 can name the charset, so name*0=a followed by name*1*=b is refused.
      return std::unexpected("the parameter '" + base + "' has an encoded section but names no charset in its first");
    }
    auto decoded = percent_decoded(encoded, base);
    if (!decoded) return std::unexpected(decoded.error());
    value += *decoded;
  }
  // Checked on the joined value, because the bytes of one character may be split between two
  // sections.
  if (!is_valid_utf8(value)) return std::unexpected("the parameter '" + base + "' is not UTF-8");
  return value;
}

}  // namespace

// Names are stored in lower case and compared exactly, so `name` must be in lower case too.
std::optional<std::string> MimeValue::parameter(std::string_view name) const {
  const auto found = std::ranges::find(parameters, name, &std::pair<std::string, std::string>::first);
  return found == parameters.end() ? std::nullopt : std::optional(found->second);
}

// `with_subtype` asks for "type/subtype", as Content-Type has it; without it a single token is
// read, as for Content-Disposition.
std::expected<MimeValue, std::string> parse_mime_value(std::string_view field, bool with_subtype) {
  Reader reader(field);
  MimeValue result;
  if (auto blank = reader.skip_blank(); !blank) return std::unexpected(blank.error());
  result.value = reader.token();
  if (result.value.empty())
    return std::unexpected(with_subtype ? "it names no type/subtype" : "it names no disposition");
  if (with_subtype) {
    if (auto blank = reader.skip_blank(); !blank) return std::unexpected(blank.error());
    if (!reader.next_is('/')) return std::unexpected("it names no type/subtype");
    reader.skip();
    if (auto blank = reader.skip_blank(); !blank) return std::unexpected(blank.error());
    const std::string subtype = reader.token();
    if (subtype.empty()) return std::unexpected("it names no type/subtype");
    result.value += "/" + subtype;
  }
  // Blanks around the '/' were skipped on the way, so "Text / Plain" ends up as "text/plain".
  result.value = ascii_lowercase(result.value);

  std::vector<RawParameter> raw;
  while (true) {
    if (auto blank = reader.skip_blank(); !blank) return std::unexpected(blank.error());
    if (reader.at_end()) break;
    if (!reader.next_is(';')) return std::unexpected("';' expected before '" + reader.rest() + "'");
    reader.skip();
    if (auto blank = reader.skip_blank(); !blank) return std::unexpected(blank.error());
    // A single ';' at the end is accepted, but in ";;" the second one stands where a name must be
    // and is refused.
    if (reader.at_end()) break;
    RawParameter parameter{ascii_lowercase(reader.token()), {}};
    if (parameter.name.empty()) return std::unexpected("a parameter's name expected before '" + reader.rest() + "'");
    if (auto blank = reader.skip_blank(); !blank) return std::unexpected(blank.error());
    if (!reader.next_is('=')) return std::unexpected("the parameter '" + parameter.name + "' has no '=' and value");
    reader.skip();
    if (auto blank = reader.skip_blank(); !blank) return std::unexpected(blank.error());
    // A quoted value may be empty; a bare one may not.
    if (reader.next_is('"')) {
      auto quoted = reader.quoted_string();
      if (!quoted) return std::unexpected(quoted.error());
      parameter.value = std::move(*quoted);
    } else {
      parameter.value = reader.token();
      if (parameter.value.empty()) return std::unexpected("the parameter '" + parameter.name + "' has no value");
    }
    raw.push_back(std::move(parameter));
  }

  // Sections and encodings, gathered by the name they belong to, in the
  // order the names first appear.
  std::vector<std::pair<std::string, Pieces>> gathered;
  for (RawParameter& parameter : raw) {
    const std::size_t star = parameter.name.find('*');
    // Without a '*', npos makes this the whole name.
    const std::string base = parameter.name.substr(0, star);
    if (base.empty())
      return std::unexpected("the parameter name '" + parameter.name + "' is neither plain nor a section");
    auto found = std::ranges::find(gathered, base, &std::pair<std::string, Pieces>::first);
    if (found == gathered.end()) {
      gathered.emplace_back(base, Pieces{});
      // emplace_back may have moved the elements, so the iterator is taken anew.
      found = gathered.end() - 1;
    }
    Pieces& pieces = found->second;
    const std::string twice = "the parameter '" + base + "' is given twice";
    if (star == std::string::npos) {
      if (pieces.plain) return std::unexpected(twice);
      pieces.plain = true;
      continue;
    }
    std::string_view suffix = std::string_view(parameter.name).substr(star + 1);
    if (suffix.empty()) {
      // name* stands for the whole value, so it cannot share a name with numbered sections,
      // whichever comes first.
      if (pieces.single_extended || !pieces.sections.empty()) return std::unexpected(twice);
      pieces.single_extended = true;
      pieces.sections[0] = {std::move(parameter.value), true};
      continue;
    }
    const bool extended = suffix.ends_with('*');
    if (extended) suffix.remove_suffix(1);
    // One to three digits without a leading zero: "0" and "12" pass, "01" and "1000" do not. This
    // also keeps std::stoul below from throwing.
    const bool number_form = !suffix.empty() && suffix.size() <= 3 &&
                             std::ranges::all_of(suffix, [](char c) { return c >= '0' && c <= '9'; }) &&
                             (suffix.size() == 1 || suffix.front() != '0');
    if (!number_form)
      return std::unexpected("the parameter name '" + parameter.name + "' is neither plain nor a section");
    const auto number = static_cast<unsigned>(std::stoul(std::string(suffix)));
    if (pieces.single_extended || pieces.sections.contains(number)) return std::unexpected(twice);
    pieces.sections[number] = {std::move(parameter.value), extended};
  }
  for (auto& [base, pieces] : gathered) {
    if (pieces.plain) {
      // A plain form beside an encoded or numbered one is refused only now, since the two may come
      // in either order: filename=a with filename*=utf-8''b fails here.
      if (!pieces.sections.empty() || pieces.single_extended) {
        return std::unexpected("the parameter '" + base + "' is given twice");
      }
      // The entry must exist, as `plain` was set from it, and its value is still whole: only names
      // with a '*' had theirs moved out.
      const auto plain = std::ranges::find(raw, base, &RawParameter::name);
      if (!is_valid_utf8(plain->value)) return std::unexpected("the parameter '" + base + "' is not UTF-8");
      result.parameters.emplace_back(base, plain->value);
      continue;
    }
    auto value = joined(base, pieces);
    if (!value) return std::unexpected(value.error());
    result.parameters.emplace_back(base, std::move(*value));
  }
  return result;
}

}  // namespace sondrel::mail_format
