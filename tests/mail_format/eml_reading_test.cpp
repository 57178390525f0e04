// Reading a mail as a mail client does: its MIME parameters, and every
// mail that clients could read in more than one way refused, not read one
// way.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eml_reading.hpp"
#include "mime_header.hpp"

namespace sondrel::mail_format {
namespace {

// The value and its parameters as "value; name=value; ...", or "error: ...".
std::string shown(std::string_view field, bool with_subtype) {
  const auto parsed = parse_mime_value(field, with_subtype);
  if (!parsed) return "error: " + parsed.error();
  std::string text = parsed->value;
  for (const auto& [name, value] : parsed->parameters) text += "; " + name + "=" + value;
  return text;
}

TEST(MimeValue, ReadsQuotedStringsSectionsAndCharsets) {
  const std::vector<std::pair<std::string, std::string>> types = {
      {R"(multipart/mixed; x="a; boundary=evil; b"; boundary="real")",
       "multipart/mixed; x=a; boundary=evil; b; boundary=real"},
      {R"(Multipart/Mixed ; BOUNDARY = "q\"uo\\te" ;)", "multipart/mixed; boundary=q\"uo\\te"},
      // Mail programs differ on comments: one reads "(a comment evil)" as the boundary here.
      {"multipart/mixed (a comment; boundary=evil); boundary=real",
       "error: it holds a comment in parentheses, which mail programs read differently"},
      {"application/octet-stream; name*0=plan.; name*1=txt.0.sbd", "application/octet-stream; name=plan.txt.0.sbd"},
      {"text/plain; charset=utf-8", "text/plain; charset=utf-8"},
      {"multipart/mixed; boundary=a; boundary=b", "error: the parameter 'boundary' is given twice"},
      {"multipart/mixed; boundary=a; boundary*=utf-8''b", "error: the parameter 'boundary' is given twice"},
      {"a/b; n*0=x; n*2=y", "error: the parameter 'n' has no section 1"},
      {"a/b; n*0=x; n*0=y", "error: the parameter 'n' is given twice"},
      {"a/b; n*01=x", "error: the parameter name 'n*01' is neither plain nor a section"},
      {"a/b; *0*=x", "error: the parameter name '*0*' is neither plain nor a section"},
      {"a/b; name=\"pl\xE4n.sbd\"", "error: the parameter 'name' is not UTF-8"},
      {"multipart/mixed; boundary=\"real", "error: a quoted string is not closed"},
      {"multipart; boundary=x", "error: it names no type/subtype"},
      {"multipart/mixed boundary=x", "error: ';' expected before 'boundary=x'"},
      {"multipart/mixed; boundary", "error: the parameter 'boundary' has no '=' and value"},
      {"multipart/mixed; boundary=", "error: the parameter 'boundary' has no value"},
  };
  for (const auto& [field, expected] : types) EXPECT_EQ(shown(field, true), expected) << field;

  const std::vector<std::pair<std::string, std::string>> dispositions = {
      {"attachment; filename*=UTF-8''pl%C3%A4n%2E%30.sb%64", "attachment; filename=pl\xC3\xA4n.0.sbd"},
      {"attachment; filename*0*=utf-8'en'pl%C3%A4n; filename*1=.0.sbd", "attachment; filename=pl\xC3\xA4n.0.sbd"},
      {"attachment; filename*=iso-8859-1''pl%E4n.sbd",
       "error: the parameter 'filename*' is in the charset 'iso-8859-1'; only UTF-8 and US-ASCII are read"},
      {"attachment; filename*=plan.sbd",
       "error: the parameter 'filename*' does not begin with its charset and language (utf-8'')"},
      {"attachment; filename*=utf-8''%E4.sbd", "error: the parameter 'filename' is not UTF-8"},
      {"attachment; filename*=utf-8''%4.sbd",
       "error: the parameter 'filename' has a '%' without two hexadecimal digits"},
      {"attachment; filename*0=a; filename*1*=%41",
       "error: the parameter 'filename' has an encoded section but names no "
       "charset in its first"},
      {"", "error: it names no disposition"},
  };
  for (const auto& [field, expected] : dispositions) EXPECT_EQ(shown(field, false), expected) << field;
}

// A mail as sondrel-mail writes it, with `headers` for its own and the
// parts' text given; PART stands for the attachment's part.
std::string mail(std::string_view headers, std::string_view parts) {
  return std::string(headers) + "\r\n" + std::string(parts);
}

constexpr std::string_view kHeaders =
    "To: gateway@example.org\r\nSubject: 490154203237518\r\nMIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"real\"\r\n";
constexpr std::string_view kText = "--real\r\nContent-Type: text/plain\r\n\r\nMPS 2\r\n";
constexpr std::string_view kAttachment =
    "--real\r\nContent-Type: application/octet-stream; name=real.sbd\r\n"
    "Content-Disposition: attachment; filename=real.sbd\r\nContent-Transfer-Encoding: base64\r\n\r\nTVBTIDI=\r\n";
constexpr std::string_view kEnd = "--real--\r\n";

std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text += piece;
  return text;
}

TEST(EmlReading, ReadsTheAttachmentAClientDelivers) {
  const std::vector<std::pair<std::string, std::string>> mails = {
      {mail(kHeaders, joined({kText, kAttachment, kEnd})), "real.sbd"},
      // The boundary inside another parameter's quoted value is no boundary.
      {mail("Subject: 490154203237518\r\nContent-Type: multipart/mixed; x=\"a; boundary=evil; b\"; "
            "boundary=\"real\"\r\n",
            joined({"--evil\r\nContent-Type: application/octet-stream; name=evil.sbd\r\nContent-Transfer-Encoding: "
                    "base64\r\n\r\nTVBTIDI=\r\n--evil--\r\n",
                    kAttachment, kEnd})),
       "real.sbd"},
      // A preamble, white space after the boundary lines, an epilogue, LF
      // line ends, a header folded inside a quoted name, a name in sections.
      {mail(kHeaders, joined({"preamble\r\n--real  \r\n\r\ntext\r\n", kAttachment, "--real-- \r\nepilogue\r\n"})),
       "real.sbd"},
      {"Content-Type: multipart/mixed;\n boundary=real\n\n--real\nContent-Type: application/octet-stream;\n "
       "name*0=\"re\";\n\tname*1=\"al.sbd\"\nContent-Transfer-Encoding: BASE64\n\nTVBT\nIDI=\n--real--\n",
       "real.sbd"},
  };
  for (const auto& [text, name] : mails) {
    const auto read = read_eml(text);
    ASSERT_TRUE(read) << read.error() << "\n" << text;
    EXPECT_EQ(read->attachment_name, name) << text;
    EXPECT_EQ(read->attachment, (std::vector<std::uint8_t>{'M', 'P', 'S', ' ', '2'})) << text;
  }
}

TEST(EmlReading, RefusesWhatClientsCouldReadDifferently) {
  const std::string body = joined({kText, kAttachment, kEnd});
  const std::string attachment(kAttachment);
  std::string renamed = attachment;
  renamed.replace(renamed.find("filename=real.sbd"), 17, "filename=other.sbd");
  const std::vector<std::pair<std::string, std::string>> mails = {
      {mail(std::string(kHeaders) + "Subject: 300234010000000\r\n", body),
       "the mail has two 'subject:' lines, which mail programs read differently"},
      {mail(std::string(kHeaders) + "Content-Type: multipart/mixed; boundary=other\r\n", body),
       "the mail has two 'content-type:' lines, which mail programs read differently"},
      {mail(kHeaders, joined({kText, kAttachment, kAttachment, kEnd})), "2 attachments, not one"},
      {mail(kHeaders,
            joined({kText, "--real\r\nContent-Type: application/octet-stream\r\n\r\nx\r\n", kAttachment, kEnd})),
       "the attachment has no file name"},
      {mail(kHeaders, joined({"--real\r\nContent-Disposition: attachment; filename*0=\"\"\r\n\r\nx\r\n", kEnd})),
       "the attachment's file name is empty"},
      {mail(kHeaders, joined({"--real\r\nContent-Type: multipart/mixed; boundary=inner\r\n\r\n--inner\r\n", kAttachment,
                              "--inner--\r\n", kEnd})),
       "a part holds multipart/mixed parts of its own, which are not read here"},
      {mail(kHeaders, joined({kText, renamed, kEnd})),
       "the attachment has two names, the filename 'other.sbd' and the name 'real.sbd'"},
      {mail(kHeaders, joined({kText, kText, kEnd})), "no attachment"},
      {mail(kHeaders, joined({kText, kAttachment})), "its body does not end with its closing boundary line"},
      {mail(kHeaders, "no part\r\n"), "its body holds no part: no line --real"},
      {mail("Subject: 490154203237518\rContent-Type: multipart/mixed; boundary=real\r\n", body),
       "a carriage return (CR) ends no line"},
      {mail(" Subject: 490154203237518\r\n", body), "a header begins with a folded line"},
      {mail(kHeaders, body) + "\r", "a carriage return (CR) ends no line"},
      {std::string(kHeaders), "its body holds no part: no line --real"},
      {mail("Subject : 490154203237518\r\n", body), "a header line is not 'Name: value'"},
      {mail("Content-Type: multipart/alternative; boundary=real\r\n", body),
       "its body is multipart/alternative, not multipart/mixed with the attachment"},
      {mail("Content-Type: multipart/mixed; boundary=real\r\nContent-Transfer-Encoding: base64\r\n", body),
       "its multipart body is encoded as base64, which a multipart body cannot be"},
      {mail("Content-Type: multipart/mixed\r\n", body), "its multipart body has no boundary"},
      {mail("Content-Type: multipart/mixed; boundary=\"a b \"\r\n", body),
       "its boundary holds characters a boundary cannot hold"},
      {mail("Content-Type: multipart/mixed; boundary=real; boundary=evil\r\n", body),
       "the mail: its Content-Type cannot be read: the parameter 'boundary' is given twice"},
  };
  for (const auto& [text, reason] : mails) {
    const auto read = read_eml(text);
    ASSERT_FALSE(read) << reason << " read as " << read->attachment_name;
    EXPECT_EQ(read.error(), reason) << text;
  }
}

}  // namespace
}  // namespace sondrel::mail_format
