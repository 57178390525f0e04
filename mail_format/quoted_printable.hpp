// Quoted-printable (RFC 2045), for the text part of a mail.
#pragma once

#include <string>
#include <string_view>

namespace sondrel::mail_format {

// `text` (lines separated by LF) in quoted-printable form: each line ends
// in CR LF and is broken with soft line breaks ("=" at the end) into lines
// of at most 76 characters; "=", control characters, bytes outside ASCII
// and white space at a line's end are written as "=" and two upper-case
// hexadecimal digits.
std::string quoted_printable(std::string_view text);

}  // namespace sondrel::mail_format
