// The structured values of a mail's MIME header fields (RFC 2045, with the
// parameter forms of RFC 2231), read as a mail client reads them, so that
// the inspector sees the boundary and the file name that a client sees:
//
//   Content-Type: multipart/mixed; x="a; boundary=evil"; boundary="real"
//   Content-Disposition: attachment; filename*=utf-8''plan%2E0.sbd
//
// Parameter values are tokens or quoted strings (with \ quoting the next
// character); a parameter may be written in sections (name*0, name*1, ...)
// and with its charset and percent-encoding (name*=utf-8''...). A value
// that clients could read more than one way is refused rather than read
// one way: a comment in parentheses, a parameter given twice (also as name
// and name*), sections with a gap, a charset other than UTF-8 or US-ASCII.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sondrel::mail_format {

struct MimeValue {
  std::string value;  // "type/subtype", or a disposition such as "attachment", in lower case
  std::vector<std::pair<std::string, std::string>> parameters;  // names in lower case, values decoded (UTF-8)

  // The value of parameter `name` (lower case), or nothing.
  std::optional<std::string> parameter(std::string_view name) const;
};

// The value of a Content-Type field (`with_subtype`: "type/subtype") or of
// a Content-Disposition field (a single token), unfolded, or why it cannot
// be read, as a phrase without a final stop.
std::expected<MimeValue, std::string> parse_mime_value(std::string_view field, bool with_subtype);

}  // namespace sondrel::mail_format
