// Reading back a mail that carries one SBD message, as a mail client would
// deliver it: the headers that matter and the one attachment, decoded.
// Lines may end in CR LF or LF alone (a mail client that saved it again),
// and header lines may be folded. What mail programs could read in more
// than one way is refused rather than read one way: a lone CR, a header
// field that decides the mail's meaning given twice, parameters that are
// ambiguous (mime_header.hpp), a part that holds parts of its own, two
// attachments, a body without its closing boundary.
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
// attachment in a multipart/mixed body. A part is the attachment unless it
// is text (text/*, or no Content-Type) with neither a file name nor
// "Content-Disposition: attachment".
std::expected<EmlContents, std::string> read_eml(std::string_view text);

}  // namespace sondrel::mail_format
