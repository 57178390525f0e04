// The server URL rules.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "smtp_url.hpp"

namespace sondrel::mail {
namespace {

TEST(SmtpUrl, ReadsHostAndPortAndKnowsLoopback) {
  const auto smtps = parse_smtp_url("smtps://mail.example.org:465");
  ASSERT_TRUE(smtps);
  EXPECT_TRUE(smtps->implicit_tls);
  EXPECT_EQ(smtps->host, "mail.example.org");
  EXPECT_EQ(smtps->port, "465");
  const auto ipv6 = parse_smtp_url("smtp://[::1]:2525/");
  ASSERT_TRUE(ipv6);
  EXPECT_FALSE(ipv6->implicit_tls);
  EXPECT_EQ(ipv6->host, "::1");

  const std::vector<std::pair<std::string, std::string>> bad = {
      {"mail.example.org", "it must begin with smtps:// (TLS) or smtp:// (STARTTLS)"},
      {"https://mail.example.org", "it must begin with smtps:// (TLS) or smtp:// (STARTTLS)"},
      {"smtp://ops:secret@mail.example.org", "it may hold only a host and a port: no user, password or path"},
      {"smtp://mail.example.org:", "it has ':' but no port after it"},
      {"smtp://mail.example.org:smtp", "its port is not a number"},
      {"smtps://", "it names no host"},
      {"smtp://127.0.0.1:0", "its port is not one from 1 to 65535"},
      {"smtp://127.0.0.1:65536", "its port is not one from 1 to 65535"},
      {"smtp://127.0.0.1:99999", "its port is not one from 1 to 65535"},
      {"smtp://[::1]:", "it has ':' but no port after it"},
      {"smtp://[:^]:25", "what stands in brackets is not an IPv6 address"},
      {"smtp://[::1]25", "only ':PORT' may follow the IPv6 address"},
      {"smtp://[mail.example.org]", "what stands in brackets is not an IPv6 address"},
      {"smtp://mail.example.org\r\nRCPT TO:<x>",
       "it holds a carriage return (CR) at position 24, which cannot stand in a mail header"},
  };
  for (const auto& [url, reason] : bad) {
    const auto parsed = parse_smtp_url(url);
    ASSERT_FALSE(parsed) << url;
    EXPECT_EQ(parsed.error(), reason) << url;
  }

  for (const char* port : {"1", "65535", "00025"}) EXPECT_TRUE(parse_smtp_url(std::string("smtp://[::1]:") + port));
  EXPECT_EQ(url_without_login("smtps://ops:pa55@mail.example.org:465"), "smtps://****@mail.example.org:465");
  EXPECT_EQ(url_without_login("smtps://a@b@mail.example.org"), "smtps://****@mail.example.org");
  EXPECT_EQ(url_without_login("smtps://mail.example.org"), "smtps://mail.example.org");

  for (std::string_view host : {"localhost", "127.0.0.1", "127.1.2.3", "::1"})
    EXPECT_TRUE(is_loopback_host(host)) << host;
  for (std::string_view host : {"128.0.0.1", "mail.example.org", "localhost.example.org", "::2", "0.0.0.0", "::"}) {
    EXPECT_FALSE(is_loopback_host(host)) << host;
  }
}

}  // namespace
}  // namespace sondrel::mail
