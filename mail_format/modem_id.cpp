#include "modem_id.hpp"

#include <algorithm>
#include <cstdint>

#include <fmt/core.h>

#include "byte_escape.hpp"
#include "unicode.hpp"

namespace sondrel::mail_format {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The character that starts `text`, quoted with control characters
// escaped. A character outside ASCII is shown whole and with its code
// point, as a full-width digit or one of another script looks like an ASCII
// digit; a byte that starts no well-formed character is shown alone.
std::string character_shown(std::string_view text) {
  const std::size_t length = utf8_character_length(text);
  if (length <= 1) return fmt::format("'{}'", control_escaped(text.substr(0, 1)));
  std::size_t offset = 0;
  const std::uint32_t code_point = next_code_point(text, offset);
  return fmt::format("'{}' (U+{:04X})", control_escaped(text.substr(0, length)), code_point);
}

}  // namespace

char luhn_check_digit(std::string_view digits) {
  unsigned sum = 0;
  bool doubled = true;  // the rightmost digit of the payload is doubled
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    unsigned digit = static_cast<unsigned>(*it - '0');
    if (doubled) {
      digit *= 2;
      // Same as adding the two digits: 8 doubles to 16, which counts as 7.
      if (digit > 9) digit -= 9;
    }
    sum += digit;
    doubled = !doubled;
  }
  // For "7992739871" the sum is 67, so the check digit is 3. The outer % 10 turns 10 into 0 when
  // the sum is already a multiple of 10.
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::optional<std::string> modem_id_fault(std::string_view id) {
  const auto not_digit = std::ranges::find_if(id, [](char c) { return !is_digit(c); });
  if (not_digit != id.end()) {
    // Every character before it is an ASCII digit, so its byte offset is
    // its place among the characters too.
    const auto at = static_cast<std::size_t>(not_digit - id.begin());
    return fmt::format("{} at position {} is not a decimal digit", character_shown(id.substr(at)), at + 1);
  }
  if (id.size() != kModemIdDigits) {
    return "a modem ID has " + std::to_string(kModemIdDigits) + " digits, this one has " + std::to_string(id.size());
  }
  const char expected = luhn_check_digit(id.substr(0, kModemIdDigits - 1));
  if (id.back() != expected) {
    return std::string("its check digit is ") + id.back() + ", but the first 14 digits call for " + expected +
           ": a digit is mistyped or two are swapped";
  }
  return std::nullopt;
}

}  // namespace sondrel::mail_format
