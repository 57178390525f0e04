// The floats file's TOML reader: every form of TOML 1.0 it must take, and
// every input it must refuse with the place and the reason, never reaching
// undefined behaviour (the fuzz target drives it further).
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "toml_document.hpp"

namespace sondrel::mail {
namespace {

// The document as one line: tables as {key=value,...} in the document's
// order, arrays as [...], strings quoted, and other values by kind.
std::string shown(const TomlValue& value) {
  using Kind = TomlValue::Kind;
  switch (value.kind) {
    case Kind::string:
      return "\"" + value.string + "\"";
    case Kind::integer:
      return "int";
    case Kind::floating:
      return "float";
    case Kind::boolean:
      return "bool";
    case Kind::datetime:
      return "date";
    case Kind::array: {
      std::string text = "[";
      for (const TomlValue& item : value.items) text += shown(item) + (&item == &value.items.back() ? "" : ",");
      return text + "]";
    }
    case Kind::table:
      break;
  }
  std::string text = "{";
  for (const TomlMember& member : value.members) {
    text += member.key + "=" + shown(member.value) + (&member == &value.members.back() ? "" : ",");
  }
  return text + "}";
}

TEST(TomlDocument, ReadsEveryFormOfTheLanguage) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      // Comments, blank lines, CR LF, a byte order mark, quoted and dotted keys.
      {"\xEF\xBB\xBF# c\r\n\r\na = \"x\" # c\nb.c = 'y'\n\"d e\".'f' = \"\"\n", R"({a="x",b={c="y"},d e={f=""}})"},
      // Escapes and multi-line strings: the first line end dropped, a
      // backslash at a line's end joining lines, extra quotes at the end.
      {R"(a = "\t\"\\\u00e9\U0001F600")", "{a=\"\t\"\\\xC3\xA9\xF0\x9F\x98\x80\"}"},
      {"note = \"\"\"\\\n  \xC3\xA9t\xC3\xA9\r\n  x\"\"\"\"\"\n", "{note=\"\xC3\xA9t\xC3\xA9\n  x\"\"\"}"},
      {"a = '''\nC:\\dir\\'''\n", "{a=\"C:\\dir\\\"}"},
      // Every kind of value.
      {"i = [0, -17, +1_000, 0xDEAD_beef, 0o17, 0b101, 0x1, 9223372036854775807, -9223372036854775808]",
       "{i=[int,int,int,int,int,int,int,int,int]}"},
      // A comment that ends the file, with no line end after it.
      {"a = 1 # the end", "{a=int}"},
      {"f = [1.5, -0.0, 1e06, 6.626e-34, 1_0.0_1E+0_1, inf, -nan]", "{f=[float,float,float,float,float,float,float]}"},
      {"d = [1979-05-27T07:32:00Z, 1979-05-27 00:32:00.999-07:00, 2000-02-29, 07:32:00, 23:59:60]",
       "{d=[date,date,date,date,date]}"},
      {"b = [true, false]\ne = []\nn = [[1], [\"a\",\n# c\n{x = 1},\n],]",
       "{b=[bool,bool],e=[],n=[[int],[\"a\",{x=int}]]}"},
      // Tables: by headers (named in any order), dotted keys, inline, and arrays of them.
      {"[a.b]\nx = 1\n[a]\ny = 2\n[[t]]\nn = 1\n[t.s]\n[[t]]\nn = 2\n[t.s]\n",
       "{a={b={x=int},y=int},t=[{n=int,s={}},{n=int,s={}}]}"},
      {"[fruit]\napple.color = \"red\"\napple.taste.sweet = true\n[fruit.apple.texture]\nsmooth = true\n",
       "{fruit={apple={color=\"red\",taste={sweet=bool},texture={smooth=bool}}}}"},
      {"[a.b.c]\n[a]\nb.d = 1\n", "{a={b={c={},d=int}}}"},
      {"p = { x = 1, y.z = \"2\", w = {} }\n", "{p={x=int,y={z=\"2\"},w={}}}"},
  };
  for (const auto& [text, expected] : cases) {
    const auto document = parse_toml(text);
    ASSERT_TRUE(document) << text << "\n" << document.error().description;
    EXPECT_EQ(shown(*document), expected) << text;
  }
}

TEST(TomlDocument, RefusesWhatIsNotTomlWithThePlaceAndTheReason) {
  struct Case {
    std::string text;
    std::string where_and_why;  // "LINE:COLUMN DESCRIPTION"
  };
  const std::string nested_65(65, '[');
  const std::vector<Case> cases = {
      // Characters: not UTF-8, control characters, a lone CR.
      {"a = \"\xC3\"", "1:6 the byte 0xC3 belongs to no UTF-8 character: a TOML file is UTF-8"},
      {"[\x03]",
       "1:2 a key expected (letters, digits, '_' and '-', or a string in quotes), found the control "
       "character 0x03"},
      {"[floats.H\xC3\xA9l\xC3\xA8ne]", "1:10 ']' expected after the table's name, found '\xC3\xA9'"},
      {"a = \"x\x1B[2J\"", "1:7 the control character 0x1B in a string; write it as an escape such as \\u001B"},
      {"a = 1 # \x7F", "1:9 the control character 0x7F in a comment"},
      {"a = 1\rb = 2", "1:6 a carriage return (CR) that no line feed (LF) follows"},
      {"a = \"\"\"x\ry\"\"\"", "1:9 a carriage return (CR) that no line feed (LF) follows"},
      // Strings.
      {"a = \"x\nb = 1", "1:5 a string is not closed: '\"' expected before the line's end"},
      {"a = '''x", "1:5 a string is not closed: ''' expected before the end of the file"},
      {R"(a = "\x41")",
       "1:6 '\\' followed by 'x' is no escape; TOML knows \\b \\t \\n \\f \\r \\\" \\\\ \\uXXXX and "
       "\\UXXXXXXXX"},
      {R"(a = "\uD800")", "1:6 the escape names U+D800, which is no Unicode character"},
      {R"(a = "\u12")", "1:6 an escape \\u takes 4 hexadecimal digits"},
      {"a = \"\"\"x\"\"\"\"\"\"", "1:14 a string of several lines ends with at most two extra quotes"},
      // Values.
      {"a = 01", "1:5 '01' is not a value; a string is written in quotes"},
      {"a = 1__0", "1:5 '1__0' is not a value; a string is written in quotes"},
      {"a = +0x1", "1:5 '+0x1' is not a value; a string is written in quotes"},
      {"a = 9223372036854775808", "1:5 the integer 9223372036854775808 lies outside the 64-bit range"},
      {"a = 1.", "1:5 '1.' is not a value; a string is written in quotes"},
      {"a = 1900-02-29", "1:5 '1900-02-29' is not a valid date or time"},
      {"a = 07:32", "1:5 '07:32' is not a valid date or time"},
      {"a = 1979-05-27T07:32:00+01:60", "1:5 '1979-05-27T07:32:00+01:60' is not a valid date or time"},
      {"modem = 49O154203237518", "1:9 '49O154203237518' is not a value; a string is written in quotes"},
      {"a = ",
       "1:5 a value expected (a string in quotes, a number, true, false, a date, [ or {), found the end of "
       "the file"},
      {"a = [1 2]", "1:8 ',' or ']' expected in an array, found '2'"},
      {"a = {x = 1,}", "1:12 a key expected (letters, digits, '_' and '-', or a string in quotes), found '}'"},
      {"a = {x = 1\n}", "1:11 ',' or '}' expected in an inline table, which stays on one line, found the line's end"},
      {"a = " + nested_65, "1:69 arrays and inline tables nested more than 64 deep"},
      {"a = 1 2", "1:7 the line's end expected, found '2'"},
      {"a\n= 1", "1:2 '=' expected after the key, found the line's end"},
      // Keys and tables defined twice or added to where TOML forbids it.
      {"a = 1\na = 2", "2:1 the key 'a' is defined twice"},
      {"[a]\n[a]", "2:2 the table 'a' is defined twice"},
      {"a = 1\n[a]", "2:2 'a' holds a value, so [a] cannot be a table"},
      {"a.b = 1\n[a]", "2:2 the table 'a' is defined twice"},
      {"[a.b]\n[a]\nb.c = 1", "3:1 the table 'b' is defined already; a dotted key cannot add to it"},
      {"[a.b.c]\n[a]\nb.d = 1\n[a.b]", "4:4 the table 'a.b' is defined twice"},
      {"a = {b = 1}\na.c = 2", "2:1 'a' is an inline table { ... }, which nothing can add to"},
      {"a = {}\n[a.b]", "2:2 'a' is an inline table { ... }, which nothing can add to"},
      {"a = [{}]\n[[a]]", "2:3 'a' is already defined, and not as an array of tables [[a]]"},
      {"[[a]]\n[a]", "2:2 the table 'a' is defined twice"},
      {"[ [a] ]", "1:3 a key expected (letters, digits, '_' and '-', or a string in quotes), found '['"},
      {"[a..b]", "1:4 a key expected (letters, digits, '_' and '-', or a string in quotes), found '.'"},
  };
  for (const Case& c : cases) {
    const auto document = parse_toml(c.text);
    ASSERT_FALSE(document) << c.text << " read as " << shown(*document);
    EXPECT_EQ(fmt::format("{}:{} {}", document.error().where.line, document.error().where.column,
                          document.error().description),
              c.where_and_why)
        << c.text;
  }
  // The deepest nesting allowed is read; a dotted key in an inline table
  // nests as deep as the tables it names.
  EXPECT_TRUE(parse_toml("a = " + std::string(64, '[') + std::string(64, ']')));
  EXPECT_TRUE(parse_toml("a = {b.c = " + std::string(62, '[') + std::string(62, ']') + "}"));
  EXPECT_FALSE(parse_toml("a = {b.c = " + std::string(63, '[') + std::string(63, ']') + "}"));

  // Every month's last day, and the day after it.
  const int last_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) {
    const std::string date = fmt::format("a = 2023-{:02}-", month);
    EXPECT_TRUE(parse_toml(date + std::to_string(last_days[month - 1]))) << date;
    EXPECT_FALSE(parse_toml(date + std::to_string(last_days[month - 1] + 1))) << date;
  }
}

}  // namespace
}  // namespace sondrel::mail
