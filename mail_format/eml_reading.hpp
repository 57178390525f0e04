// Reading back a mail that sondrel-mail wrote: the headers that matter and
// the one attachment, decoded. Lines may end in CR LF or LF alone (a mail
// client that saved it again), and header lines may be folded.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace sondrel::mail_format {

struct EmlContents {
  std::string to;
  std::string subject;
  std::string attachment_name;           // the filename parameter
  std::vector<std::uint8_t> attachment;  // decoded from base64
};

// The mail in `text`, or why it is not one with exactly one base64
// attachment in a multipart body.
std::expected<EmlContents, std::string> read_eml(std::string_view text);

}  // namespace sondrel::mail_format
