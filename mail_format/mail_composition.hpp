// One mail per SBD message, composed once per run: the bytes a run sends
// are the bytes of the copies it keeps. A dry run's .eml files are the same
// mails but for their Date and Message-ID, which are made anew each run.
//
// The mail (RFC 5322 with MIME), every line ended by CR LF and at most 78
// characters long:
//
//   From: FROM
//   To: TO
//   Subject: MODEM ID
//   Date: DATE
//   Message-ID: <ID>
//   X-Unsent: 1                (a draft only)
//   MIME-Version: 1.0
//   Content-Type: multipart/mixed; boundary="=_sondrel-mail"
//
//   --=_sondrel-mail
//   Content-Type: text/plain; charset=utf-8
//   Content-Transfer-Encoding: quoted-printable
//
//   (which command file, message i of n, the commands it carries)
//   --=_sondrel-mail
//   Content-Type: application/octet-stream;
//    name=NAME
//   Content-Disposition: attachment;
//    filename=NAME
//   Content-Transfer-Encoding: base64
//
//   (the SBD message, in base64)
//   --=_sondrel-mail--
//
// The boundary begins with "=_", which neither quoted-printable nor base64
// ever writes, so no part can hold it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sondrel::mail_format {

// Everything one mail says. The caller has checked every header value
// (header_fields.hpp).
struct MailParts {
  std::string from;                          // bare address
  std::string to;                            // bare address
  std::string modem_id;                      // the Subject, and nothing else
  std::string date;                          // as mail_date() gives it
  std::string message_id;                    // without the angle brackets
  std::string command_file;                  // as the user named it, shown in the text
  std::size_t index = 0;                     // the message's number, from 0
  std::size_t count = 0;                     // how many messages the command file makes
  bool checked = true;                       // whether the commands passed the float's interpreter
  std::string attachment_name;               // "<out>.<i>.sbd" without directories
  std::vector<std::string> commands;         // the commands the message carries
  std::span<const std::uint8_t> attachment;  // the SBD message
  bool draft = false;                        // marked unsent: a mail client opens it ready to send
};

// The mail's bytes.
std::string compose_mail(const MailParts& parts);

// `when` as a mail's Date: "Wed, 16 Dec 2026 04:21:12 +0000" (UTC).
std::string mail_date(std::time_t when);

// The longest line of a mail, without its CR LF.
inline constexpr std::size_t kLongestHeaderLine = 78;

// What the Message-ID line holds before the identifier.
inline constexpr std::string_view kMessageIdLinePrefix = "Message-ID: <";

// A Message-ID's inside for the mail numbered `index` in this run, unique
// by the run's time and `nonce` (random), under the domain of the sender's
// address `from` when the whole header line then stays within 78
// characters, else under "sondrel-mail.invalid" (which keeps it within 78
// for any index below 10^14 and any time before the year 5138).
std::string message_id(std::time_t when, std::uint64_t nonce, std::size_t index, std::string_view from);

}  // namespace sondrel::mail_format
