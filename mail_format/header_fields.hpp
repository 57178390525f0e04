// What may stand in the header fields of a mail: every value is checked
// before any mail is composed, so that no text from a command line, a
// floats file or a file name can end a header line early or add one (no
// header injection).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sondrel::mail_format {

// Header lines are at most 78 characters; these are the longest values
// that still fit after their field's name.
inline constexpr std::size_t kLongestAddress = 72;         // after "From: "
inline constexpr std::size_t kLongestAttachmentName = 68;  // after " filename="

// Why `value` cannot stand in a header field, as a sentence without a
// final stop, or nothing when it can: it must hold no CR, LF, NUL or other
// control character and no byte outside ASCII.
std::optional<std::string> header_value_fault(std::string_view value);

// Why `address` is not a bare mail address ("local@domain.example", with
// neither display name nor angle brackets), or nothing when it is one.
std::optional<std::string> address_fault(std::string_view address);

// Why `name` cannot be an attachment's file name as a bare MIME token (no
// quoting, no encoding), or nothing when it can: printable ASCII without
// space and without any of ()<>@,;:\"/[]?=, at most 68 characters.
std::optional<std::string> attachment_name_fault(std::string_view name);

}  // namespace sondrel::mail_format
