// ~/.netrc: which entry gives the login, quoting, comments and macros, and
// the file's own permissions.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "netrc.hpp"
#include "run_program.hpp"

namespace sondrel::mail {
namespace {

struct Case {
  const char* text;
  const char* user;      // null: none given
  const char* login;     // expected; null: none
  const char* password;  // expected; null: none
};

TEST(Netrc, FindsTheEntryForTheHostAndUser) {
  const Case cases[] = {
      {"machine mail.example.org login ops password secret\n", nullptr, "ops", "secret"},
      {"machine mail.example.org login ops password secret\n", "ops", "ops", "secret"},
      {"machine MAIL.Example.ORG login ops password secret\n", "ops", "ops", "secret"},
      // The login named on the command line picks among a host's entries.
      {"machine mail.example.org login other password no\nmachine mail.example.org login ops password yes\n", "ops",
       "ops", "yes"},
      {"machine other.example.org login ops password no\nmachine mail.example.org\n  login ops\n  password yes\n",
       "ops", "ops", "yes"},
      // "default" is any host; the first entry that fits wins.
      {"machine other.example.org login ops password no\ndefault login ops password any\n", "ops", "ops", "any"},
      {"machine mail.example.org login ops password first\ndefault login ops password any\n", "ops", "ops", "first"},
      // Quoted values, with white space and escapes.
      {"machine mail.example.org login ops password \"pa55 w0rd \\\"q\\\" \\\\ \\t\"\n", "ops", "ops",
       "pa55 w0rd \"q\" \\ \t"},
      // Comments and macro bodies are not entries.
      {"# machine mail.example.org login ops password commented\nmachine mail.example.org login ops password "
       "real # trailing\n",
       "ops", "ops", "real"},
      {"macdef init\nmachine mail.example.org login ops password in-macro\n\nmachine mail.example.org login ops "
       "password real\n",
       "ops", "ops", "real"},
      // An entry without a password, or with no login at all.
      {"machine mail.example.org login ops\n", "ops", "ops", nullptr},
      {"machine mail.example.org password only\n", "ops", nullptr, "only"},
      // "account" takes its value and is otherwise ignored.
      {"machine mail.example.org account acct login ops password secret\n", "ops", "ops", "secret"},
  };
  for (const Case& c : cases) {
    const auto user = c.user ? std::optional<std::string>(c.user) : std::nullopt;
    const auto found = find_netrc_login(c.text, "mail.example.org", user);
    ASSERT_TRUE(found) << c.text;
    EXPECT_EQ(found->login, c.login ? std::optional<std::string>(c.login) : std::nullopt) << c.text;
    EXPECT_EQ(found->password, c.password ? std::optional<std::string>(c.password) : std::nullopt) << c.text;
  }
}

TEST(Netrc, NoEntryFits) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "ops"},
      {"machine other.example.org login ops password no\n", "ops"},
      {"machine mail.example.org login other password no\n", "ops"},
      {"machine mail.example.org.evil login ops password no\n", "ops"},
      {"# machine mail.example.org login ops password no\n", "ops"},
      {"machine", "ops"},
  };
  for (const auto& [text, user] : cases) {
    EXPECT_FALSE(find_netrc_login(text, "mail.example.org", std::string(user))) << text;
  }
}

TEST(Netrc, APasswordIsTakenOnlyFromAPrivateFile) {
  TempDir home;
  const char* saved = std::getenv("HOME");
  const std::string saved_home = saved ? saved : "";
  ::setenv("HOME", home.path().c_str(), 1);
  const auto netrc = home / ".netrc";
  EXPECT_EQ(read_netrc_login("mail.example.org", "ops"), std::nullopt);  // no file, no login

  write_file(netrc, "machine mail.example.org login ops password secret\n");
  ::chmod(netrc.c_str(), 0644);
  auto refused = read_netrc_login("mail.example.org", "ops");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(),
            "~/.netrc can be read or written by others (mode 0644), and it holds passwords: make it yours alone with "
            "chmod 600 ~/.netrc");
  // A file open to others is still read for a host it holds no password for.
  EXPECT_EQ(read_netrc_login("other.example.org", "ops"), std::nullopt);
  write_file(netrc, "machine mail.example.org login ops\nmachine other.example.org login ops password secret\n");
  auto without_password = read_netrc_login("mail.example.org", "ops");
  ASSERT_TRUE(without_password && *without_password);
  EXPECT_EQ((*without_password)->login, "ops");
  EXPECT_EQ((*without_password)->password, std::nullopt);
  write_file(netrc, "machine mail.example.org login ops password secret\n");

  ::chmod(netrc.c_str(), 0600);
  auto found = read_netrc_login("mail.example.org", "ops");
  ASSERT_TRUE(found && *found);
  EXPECT_EQ((*found)->password, "secret");
  if (saved != nullptr) {
    ::setenv("HOME", saved_home.c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}

}  // namespace
}  // namespace sondrel::mail
