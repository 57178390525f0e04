// A whole composed mail, the header checks that guard it, its text part's
// quoted-printable, and reading a mail back.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eml_reading.hpp"
#include "header_fields.hpp"
#include "mail_composition.hpp"
#include "quoted_printable.hpp"

namespace sondrel::mail_format {
namespace {

TEST(MailComposition, WholeMail) {
  const std::vector<std::uint8_t> message = {'X', 0,   15,  'M', 'P', 'S', ' ', '2', ';', 'M', 'I',
                                             'S', ' ', '1', ' ', '5', '0', '0', '$', '3', ':', '>'};
  const MailParts parts{"ops@example.org",
                        "gateway@example.org",
                        "490154203237518",
                        mail_date(1797395272),
                        "1797395272.00000000000000ff.0@example.org",
                        "dir/plan.txt",
                        0,
                        2,
                        true,
                        "plan.txt.0.sbd",
                        {"MPS 2", "MIS 1 500"},
                        message};
  EXPECT_EQ(compose_mail(parts),
            "From: ops@example.org\r\n"
            "To: gateway@example.org\r\n"
            "Subject: 490154203237518\r\n"
            "Date: Wed, 16 Dec 2026 04:27:52 +0000\r\n"
            "Message-ID: <1797395272.00000000000000ff.0@example.org>\r\n"
            "MIME-Version: 1.0\r\n"
            "Content-Type: multipart/mixed; boundary=\"=_sondrel-mail\"\r\n"
            "\r\n"
            "--=_sondrel-mail\r\n"
            "Content-Type: text/plain; charset=utf-8\r\n"
            "Content-Transfer-Encoding: quoted-printable\r\n"
            "\r\n"
            "Command file: dir/plan.txt\r\n"
            "Message 1 of 2: plan.txt.0.sbd, 22 bytes, 2 commands\r\n"
            "\r\n"
            "MPS 2\r\n"
            "MIS 1 500\r\n"
            "--=_sondrel-mail\r\n"
            "Content-Type: application/octet-stream;\r\n"
            " name=plan.txt.0.sbd\r\n"
            "Content-Disposition: attachment;\r\n"
            " filename=plan.txt.0.sbd\r\n"
            "Content-Transfer-Encoding: base64\r\n"
            "\r\n"
            "WAAPTVBTIDI7TUlTIDEgNTAwJDM6Pg==\r\n"
            "--=_sondrel-mail--\r\n");
}

// The longest values the checks let through still give lines of at most
// 78 characters, each ended by CR LF and no bare LF or CR anywhere.
TEST(MailComposition, LinesStayWithin78CharactersAtTheLimits) {
  const std::string address = std::string(kLongestAddress - 12, 'a') + "@example.org";
  const std::string name = std::string(kLongestAttachmentName - 6, 'n') + ".9.sbd";
  ASSERT_EQ(address_fault(address), std::nullopt);
  ASSERT_EQ(attachment_name_fault(name), std::nullopt);
  const std::vector<std::uint8_t> message(270, 'Z');
  const MailParts parts{address,
                        address,
                        "490154203237518",
                        mail_date(0),
                        message_id(4102444800, ~0ull, 99999, address),
                        std::string(300, 'p'),
                        9,
                        10,
                        false,
                        name,
                        {std::string(263, 'C')},
                        message};
  const std::string mail = compose_mail(parts);
  std::size_t start = 0;
  while (start < mail.size()) {
    const std::size_t end = mail.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    const std::string line = mail.substr(start, end - start);
    EXPECT_LE(line.size(), 78u) << line;
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    start = end + 2;
  }
}

// The Message-ID line keeps the sender's domain while the line fits in 78
// characters, and takes the short stand-in from the first index that would
// take it past.
TEST(MailComposition, MessageIdLineStaysWithin78Characters) {
  const std::string domain = std::string(28, 'd') + ".org";  // 32 characters
  const std::string from = "ops@" + domain;
  const std::time_t when = 1797395272;
  struct Case {
    std::size_t index;
    std::string from;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {999, from, "1797395272.00000000000000ff.999@" + domain},
      {1000, from, "1797395272.00000000000000ff.1000@sondrel-mail.invalid"},
      {99999999999999, from, "1797395272.00000000000000ff.99999999999999@sondrel-mail.invalid"},
      {0, "ops@" + std::string(34, 'd'), "1797395272.00000000000000ff.0@" + std::string(34, 'd')},
      {0, "ops@" + std::string(35, 'd'), "1797395272.00000000000000ff.0@sondrel-mail.invalid"},
      {7, "ops", "1797395272.00000000000000ff.7@sondrel-mail.invalid"},
      {7, "ops@", "1797395272.00000000000000ff.7@sondrel-mail.invalid"},
  };
  for (const auto& [index, sender, expected] : cases) {
    const std::string id = message_id(when, 0xff, index, sender);
    EXPECT_EQ(id, expected) << index << " " << sender;
    EXPECT_LE(std::string("Message-ID: <" + id + ">").size(), 78u) << id;
  }
  EXPECT_EQ(std::string("Message-ID: <" + cases[0].expected + ">").size(), 78u);
}

// What sondrel-inspect reads back: the mail as composed, and as a mail
// client may save it again (LF line ends, header lines folded elsewhere).
TEST(EmlReading, ReadsBackWhatWasComposed) {
  std::vector<std::uint8_t> message(270);
  for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<std::uint8_t>(i);
  const MailParts parts{"ops@example.org",
                        "gateway@example.org",
                        "490154203237518",
                        mail_date(0),
                        "1.2.3@example.org",
                        "plan.txt",
                        3,
                        4,
                        true,
                        "plan.txt.3.sbd",
                        {"MPS 2"},
                        message};
  const std::string mail = compose_mail(parts);
  std::string saved_again;
  for (char c : mail) {
    if (c != '\r') saved_again += c;
  }
  const std::string refolded = std::string(saved_again).replace(saved_again.find("To: "), 4, "To:\n\t");
  for (const std::string& text : {mail, saved_again, refolded}) {
    const auto read = read_eml(text);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->to, "gateway@example.org");
    EXPECT_EQ(read->subject, "490154203237518");
    EXPECT_EQ(read->attachment_name, "plan.txt.3.sbd");
    EXPECT_EQ(read->attachment, message);
  }

  const std::string no_attachment =
      mail.substr(0, mail.find("--=_sondrel-mail\r\nContent-Type: application")) + "--=_sondrel-mail--\r\n";
  std::string broken = mail;
  broken[broken.rfind("--=_sondrel-mail--") - 4] = '!';
  const std::vector<std::pair<std::string, std::string>> faults = {
      {no_attachment, "no attachment"},
      {"To: gateway@example.org\r\n\r\nMPS 2\r\n", "no multipart body: no attachment"},
      {broken, "the attachment is not valid base64"},
  };
  for (const auto& [text, reason] : faults) {
    const auto read = read_eml(text);
    ASSERT_FALSE(read) << reason;
    EXPECT_EQ(read.error(), reason);
  }
}

TEST(HeaderFields, RefusesWhatCouldBreakOrAddAHeaderLine) {
  const std::vector<std::pair<std::string, std::string>> addresses = {
      {"gateway@example.org\r\nBcc: other@example.org",
       "it holds a carriage return (CR) at position 20, which cannot stand in a mail header"},
      {"gateway@example.org\n", "it holds a line feed (LF) at position 20, which cannot stand in a mail header"},
      {std::string("gate\0way@example.org", 20),
       "it holds a NUL byte at position 5, which cannot stand in a mail header"},
      {"gat\xc3\xa9@example.org",
       "it holds the byte \\xc3 (not ASCII) at position 4, which cannot stand in a mail header"},
      {"gateway", "it has no '@'"},
      {"", "it is empty"},
      {"Gateway <gateway@example.org>", "a space at position 8 cannot stand in its local part (before '@')"},
      {"@example.org", "its local part (before '@') is empty"},
      {"gateway@", "its domain (after '@') is empty"},
      {"gate..way@example.org", "its local part (before '@') begins or ends with '.' or holds '..'"},
      {"gateway@exa_mple.org", "'_' at position 12 cannot stand in its domain (after '@')"},
      {std::string(61, 'a') + "@example.org", "it is 73 characters long, more than the 72 that fit on one header line"},
  };
  for (const auto& [address, reason] : addresses) EXPECT_EQ(address_fault(address), reason) << address;
  for (std::string_view sound : {"gateway@example.org", "ops+float.1@mail-2.example.org", "a@b"}) {
    EXPECT_EQ(address_fault(sound), std::nullopt) << sound;
  }

  const std::vector<std::pair<std::string, std::string>> names = {
      {"my plan.0.sbd", "it holds a space at position 3, which a mail header would have to quote or encode"},
      {"plan;x.0.sbd", "it holds ';' at position 5, which a mail header would have to quote or encode"},
      {"plan\".0.sbd", "it holds '\"' at position 5, which a mail header would have to quote or encode"},
      {"pl\xc3\xa4n.0.sbd",
       "it holds the byte \\xc3 (not ASCII) at position 3, which a mail header would have to quote or encode"},
      {"plan=.0.sbd", "it holds '=' at position 5, which a mail header would have to quote or encode"},
      {std::string(65, 'n') + ".0.sbd", "it is 71 characters long, more than the 68 that fit on one header line"},
  };
  for (const auto& [name, reason] : names) EXPECT_EQ(attachment_name_fault(name), reason) << name;
  EXPECT_EQ(attachment_name_fault("plan.txt.10.sbd"), std::nullopt);
  EXPECT_EQ(attachment_name_fault("mission_2026-03+v2.0.sbd"), std::nullopt);
}

TEST(QuotedPrintable, KeepsLinesShortAndEncodesWhatIsNotPlain) {
  EXPECT_EQ(quoted_printable("MPS 2\nMIS 1 500\n"), "MPS 2\r\nMIS 1 500\r\n");
  EXPECT_EQ(quoted_printable("a=b\tc \n"), "a=3Db\tc=20\r\n");
  EXPECT_EQ(quoted_printable("plan \xc3\xa9.txt\n"), "plan =C3=A9.txt\r\n");
  EXPECT_EQ(quoted_printable("\x1b[2J\n"), "=1B[2J\r\n");

  // A long line is broken with soft breaks, never inside an "=XX".
  const std::string long_line = std::string(74, 'A') + "==" + std::string(100, 'B') + "\n";
  const std::string encoded = quoted_printable(long_line);
  std::string joined;
  std::size_t start = 0;
  while (start < encoded.size()) {
    const std::size_t end = encoded.find("\r\n", start);
    const std::string line = encoded.substr(start, end - start);
    EXPECT_LE(line.size(), 76u) << line;
    joined += line.ends_with('=') ? line.substr(0, line.size() - 1) : line + "\n";
    start = end + 2;
  }
  EXPECT_EQ(joined, std::string(74, 'A') + "=3D=3D" + std::string(100, 'B') + "\n");
}

}  // namespace
}  // namespace sondrel::mail_format
