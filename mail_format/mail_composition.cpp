/*
 * Writes a whole mail into one string: header fields, a text part for the human reader and the
 * base64 attachment, framed by a fixed boundary. mail_date and message_id make strings that the
 * caller puts into MailParts before compose_mail runs; compose_mail itself takes neither the time
 * nor a random number, and copies the header values as they are.
 */
#include "mail_composition.hpp"

#include <fmt/core.h>

#include "base64.hpp"
#include "byte_escape.hpp"
#include "quoted_printable.hpp"

namespace sondrel::mail_format {
namespace {

constexpr std::string_view kBoundary = "=_sondrel-mail";

// The text part: what the attachment is and what it carries, for whoever
// reads the mail.
std::string text_part(const MailParts& parts) {
  // A line break in the file's name would otherwise begin a line of its own in the text.
  std::string text = "Command file: " + control_escaped(parts.command_file) + "\n";
  text +=
      fmt::format("Message {} of {}: {}, {} bytes, {} command{}\n", parts.index + 1, parts.count, parts.attachment_name,
                  parts.attachment.size(), parts.commands.size(), parts.commands.size() == 1 ? "" : "s");
  if (!parts.checked) text += "Not checked: converted without the float's interpreter (--unchecked).\n";
  text += "\n";
  for (const std::string& command : parts.commands) text += command + "\n";
  return quoted_printable(text);
}

}  // namespace

std::string compose_mail(const MailParts& parts) {
  std::string mail;
  mail += "From: " + parts.from + "\r\n";
  mail += "To: " + parts.to + "\r\n";
  mail += "Subject: " + parts.modem_id + "\r\n";
  mail += "Date: " + parts.date + "\r\n";
  // The prefix already holds the '<' that this '>' closes.
  mail += std::string(kMessageIdLinePrefix) + parts.message_id + ">\r\n";
  if (parts.draft) mail += "X-Unsent: 1\r\n";
  mail += "MIME-Version: 1.0\r\n";
  mail += fmt::format("Content-Type: multipart/mixed; boundary=\"{}\"\r\n", kBoundary);
  mail += "\r\n";
  mail += fmt::format("--{}\r\n", kBoundary);
  mail += "Content-Type: text/plain; charset=utf-8\r\n";
  mail += "Content-Transfer-Encoding: quoted-printable\r\n";
  mail += "\r\n";
  mail += text_part(parts);
  mail += fmt::format("--{}\r\n", kBoundary);
  mail += "Content-Type: application/octet-stream;\r\n name=" + parts.attachment_name + "\r\n";
  // The line is folded before the parameter, so " filename=" takes 10 characters and a name of 68
  // just fills the 78.
  mail += "Content-Disposition: attachment;\r\n filename=" + parts.attachment_name + "\r\n";
  mail += "Content-Transfer-Encoding: base64\r\n";
  mail += "\r\n";
  // Each base64 line ends in CR LF, so the closing boundary starts a line of its own; with no
  // bytes, the empty line above does that.
  mail += base64_lines(parts.attachment);
  mail += fmt::format("--{}--\r\n", kBoundary);
  return mail;
}

std::string mail_date(std::time_t when) {
  // Indexed by tm_wday, which counts from Sunday as 0, and by tm_mon, which counts from January as
  // 0.
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm utc{};
  gmtime_r(&when, &utc);
  return fmt::format("{}, {:02} {} {} {:02}:{:02}:{:02} +0000", kDays[utc.tm_wday], utc.tm_mday, kMonths[utc.tm_mon],
                     utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

std::string message_id(std::time_t when, std::uint64_t nonce, std::size_t index, std::string_view from) {
  const std::size_t at = from.rfind('@');
  const std::string_view domain = at == std::string_view::npos ? std::string_view() : from.substr(at + 1);
  // With a ten-digit time and a one-digit index this is 29 characters; adding the prefix's 13, the
  // '@' and the '>' leaves 34 for the domain.
  const std::string local = fmt::format("{}.{:016x}.{}", static_cast<long long>(when), nonce, index);
  // A domain that would take the header line past its length gives way to
  // a short one that is only ever used for identifiers.
  if (domain.empty() || kMessageIdLinePrefix.size() + local.size() + 1 + domain.size() + 1 > kLongestHeaderLine) {
    return local + "@sondrel-mail.invalid";
  }
  return local + "@" + std::string(domain);
}

}  // namespace sondrel::mail_format
