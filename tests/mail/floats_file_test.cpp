// The floats file: what it gives, and every mistake with its line and key.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "floats_file.hpp"

namespace sondrel::mail {
namespace {

TEST(FloatsFile, ReadsTheGatewayAndTheFloats) {
  const auto file = parse_floats_file(R"([gateway]
to = "gateway@example.org"          # the satellite gateway's mail address
from = "ops@example.org"
smtp = "smtps://mail.example.org:465"
user = "ops"
password-command = "pass show mail/ops"

[floats.F0123]
modem = "490154203237518"
note = "North Atlantic, deployed 2026-03"

[floats.F0124]
modem = "300234010000000"
)",
                                      "floats.toml");
  // Ends the test with the first mistake when parsing fails, since the checks below read a value
  // that would not be there.
  ASSERT_TRUE(file) << file.error().front();
  EXPECT_EQ(file->gateway.to, "gateway@example.org");
  EXPECT_EQ(file->gateway.from, "ops@example.org");
  EXPECT_EQ(file->gateway.smtp, "smtps://mail.example.org:465");
  EXPECT_EQ(file->gateway.user, "ops");
  EXPECT_EQ(file->gateway.password_command, "pass show mail/ops");
  ASSERT_EQ(file->floats.size(), 2u);
  EXPECT_EQ(file->find("F0123")->modem, "490154203237518");
  EXPECT_EQ(file->find("F0123")->note, "North Atlantic, deployed 2026-03");
  // A float without a note is valid and reads as an empty string, whereas an unknown name gives a
  // null pointer.
  EXPECT_EQ(file->find("F0124")->note, "");
  EXPECT_EQ(file->find("F0125"), nullptr);
}

TEST(FloatsFile, ReportsEveryMistakeWithItsLineAndKey) {
  // In a raw string \r\n stays as written, and it is the TOML parser that turns it into a carriage
  // return and a line feed. The address before it has 19 characters, so the CR is reported at
  // position 20, counted from 1.
  const auto file = parse_floats_file(R"([gateway]
to = "gateway@example.org\r\nBcc: x@example.org"
from = 42
password = "secret"
smpt = "smtps://mail.example.org"

[floats.F0123]
modem = "490154203237519"

[floats.F0124]
note = "no modem"

[floats.F0125]
modem = "300234010000000"
depth = 2000

[floats."F 26"]
modem = "300234010000000"

[floats.F0127]
modem = "300234010000000"

[extra]
)",
                                      "floats.toml");
  ASSERT_FALSE(file);
  // The whole list is compared, so the mistakes must come in file order with nothing added. A bad
  // value is placed at the value (2:6), an unknown key at the key (5:1), and a missing modem at
  // the table's header (10:1), as it has no place of its own. The modem of F0123 has the Luhn sum
  // 52 over its first 14 digits, which calls for 8, not 9. 'F 26' shares its modem with F0125 but
  // is reported for its name alone; F0127 is the one reported as a duplicate, and it names F0125.
  EXPECT_EQ(file.error(),
            (std::vector<std::string>{
                "floats.toml:2:6: 'gateway.to': it holds a carriage return (CR) at position 20, which cannot stand in "
                "a mail header",
                "floats.toml:3:8: 'gateway.from' must be a string in double quotes",
                "floats.toml:4:1: 'gateway.password': no password in the floats file; put it in ~/.netrc or give "
                "'password-command'",
                "floats.toml:5:1: unknown key 'gateway.smpt'; [gateway] knows to, from, smtp, user and "
                "password-command",
                "floats.toml:8:9: 'floats.F0123.modem' is not a modem ID: its check digit is 9, but the first 14 "
                "digits call for 8: a digit is mistyped or two are swapped",
                "floats.toml:10:1: 'floats.F0124' has no modem = \"...\" (the float's 15-digit modem ID)",
                "floats.toml:15:1: unknown key 'floats.F0125.depth'; a float knows modem and note",
                "floats.toml:17:9: the float name 'F 26' holds a space, a control character or a byte outside ASCII",
                "floats.toml:21:9: 'floats.F0127.modem' is the modem ID of 'F0125' too (300234010000000); each float "
                "has a modem of its own: correct one of them",
                "floats.toml:23:2: unknown key 'extra'; the floats file holds [gateway] and [floats.NAME]",
            }));
}

TEST(FloatsFile, ReportsTomlThatDoesNotParse) {
  const auto file = parse_floats_file("[gateway]\nto = \"gateway@example.org\nfrom = 1\n", "dir/floats.toml");
  ASSERT_FALSE(file);
  // The unclosed string is the only mistake reported. The number given for from on the next line
  // would be one too, but keys are not checked when the text does not parse.
  ASSERT_EQ(file.error().size(), 1u);
  // The path is repeated as it was passed in, folder included. The column is left open here.
  EXPECT_TRUE(file.error()[0].starts_with("dir/floats.toml:2:")) << file.error()[0];
  EXPECT_NE(file.error()[0].find(": not valid TOML: "), std::string::npos) << file.error()[0];

  // Characters outside ASCII where only ASCII may stand, and control
  // characters, are named with their place; the reason shows them escaped.
  EXPECT_EQ(
      parse_floats_file("[floats.H\xC3\xA9l\xC3\xA8ne]\nmodem = \"490154203237518\"\n", "f.toml").error(),
      std::vector<std::string>{"f.toml:1:10: not valid TOML: ']' expected after the table's name, found '\xC3\xA9'"});
  // The bracket is column 1, so the control character stands at column 2. The message gives its
  // code, not the raw byte.
  EXPECT_EQ(parse_floats_file("[\x1B]", "f.toml").error(),
            std::vector<std::string>{"f.toml:1:2: not valid TOML: a key expected (letters, digits, '_' and '-', or a "
                                     "string in quotes), found the control character 0x1B"});
}

TEST(FloatsFile, ReportsTablesThatAreNotTablesAndFloatNamesThatCannotBeJournaled) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"gateway = \"gateway@example.org\"\n", "f.toml:1:11: 'gateway' must be a table: [gateway]"},
      {"floats = [1]\n", "f.toml:1:10: 'floats' must hold one table per float: [floats.NAME]"},
      {"[floats]\nF1 = \"490154203237518\"\n",
       "f.toml:2:6: 'floats.F1' must be a table: [floats.F1] with modem = \"...\""},
      {"[floats.\"F\\u007F\"]\nmodem = \"490154203237518\"\n",
       "f.toml:1:9: the float name 'F\\x7f' holds a space, a control character or a byte outside ASCII"},
      {"[floats.\"\"]\nmodem = \"490154203237518\"\n", "f.toml:1:9: the float name '' is empty"},
  };
  for (const auto& [text, mistake] : cases) {
    const auto file = parse_floats_file(text, "f.toml");
    ASSERT_FALSE(file) << text;
    // Exactly one mistake is expected, so a gateway that is not a table must not also be reported
    // for the keys it lacks.
    EXPECT_EQ(file.error(), std::vector<std::string>{mistake}) << text;
  }
}

// Any TOML that means the same is read the same: dotted keys, inline
// tables, literal strings, and text outside ASCII in a note, also where a
// line of a multi-line string starts with it.
TEST(FloatsFile, ReadsEveryWayOfWritingTheSameFile) {
  // Only to and from are given for the gateway, so this also shows that smtp, user and
  // password-command may be left out. The backslash at the end of the note's first line removes
  // the line break and the two spaces after it, which is why the note is expected to start with
  // its first letter.
  const auto file = parse_floats_file(
      "gateway = { to = 'gateway@example.org', from = \"ops@example.org\" }\n"
      "floats.F0123.modem = \"490154203237518\"\n"
      "floats.F0123.note = \"\"\"\\\n  \xC3\xA9t\xC3\xA9, Atlantique\"\"\"\n"
      "[floats.\"F0124\"]\n"
      "modem = '300234010000000'\n",
      "floats.toml");
  ASSERT_TRUE(file) << file.error().front();
  EXPECT_EQ(file->gateway.to, "gateway@example.org");
  EXPECT_EQ(file->gateway.from, "ops@example.org");
  ASSERT_EQ(file->floats.size(), 2u);
  // Floats keep the order of the file, whether they come from dotted keys or from a table header,
  // and the quotes around F0124 are not part of its name.
  EXPECT_EQ(file->floats[0].name, "F0123");
  EXPECT_EQ(file->floats[0].note, "\xC3\xA9t\xC3\xA9, Atlantique");
  EXPECT_EQ(file->floats[1].modem, "300234010000000");
}

}  // namespace
}  // namespace sondrel::mail
