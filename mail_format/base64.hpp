// Base64 (RFC 2045) for mail attachments.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sondrel::mail_format {

// The base64 form of `bytes`, in lines of at most 76 characters, each
// ended by CR LF (none for no bytes).
std::string base64_lines(std::span<const std::uint8_t> bytes);

// The bytes of base64 text, line ends ignored; nothing when any other
// character is not of the alphabet or the padding is wrong.
std::optional<std::vector<std::uint8_t>> base64_decoded(std::string_view text);

}  // namespace sondrel::mail_format
