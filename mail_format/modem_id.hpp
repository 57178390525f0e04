// Modem IDs: the 15 decimal digits that name a float's satellite modem. The
// last digit is the Luhn check digit of the first 14, so one mistyped digit
// or two neighbours swapped give an ID that is refused.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sondrel::mail_format {

inline constexpr std::size_t kModemIdDigits = 15;

// The Luhn check digit ('0' to '9') of `digits`, which must all be decimal
// digits: from the rightmost digit leftwards every other digit, starting
// with the rightmost, is doubled (less 9 when over 9), and the check digit
// brings the sum to a multiple of 10.
char luhn_check_digit(std::string_view digits);

// Why `id` is not a modem ID, as a sentence without a final stop, or
// nothing when it is one. Characters are quoted with control characters
// escaped.
std::optional<std::string> modem_id_fault(std::string_view id);

}  // namespace sondrel::mail_format
