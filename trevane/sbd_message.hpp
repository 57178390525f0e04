// The SBD message: the unit of bytes that reaches the float.
//
// Layout, offsets in bytes from the start; L is the payload length and S the
// checksum:
//
//   offset  size  field
//   0       1     start mark "X"
//   1       2     L, unsigned 16-bit, most significant byte first
//   3       L     payload: the batch's commands joined by ";"
//   3 + L   1     checksum mark "$"
//   4 + L   1     0x30 + S / 16
//   5 + L   1     0x30 + S % 16
//   6 + L   1     end mark ">"
//
// S is the sum, modulo 256, of the bytes at offsets 0 to 2 + L. The checksum
// digits are not hexadecimal: halves 10 to 15 give ":" to "?". A message is at
// most 270 bytes, so L is at most 263. Payload bytes are 7-bit ASCII and are
// not escaped, so a ";" inside a command cannot be told from a separator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace trevane {

inline constexpr std::uint8_t kStartMark = 'X';
inline constexpr std::uint8_t kSeparator = ';';
inline constexpr std::uint8_t kChecksumMark = '$';
inline constexpr std::uint8_t kEndMark = '>';
inline constexpr std::uint8_t kChecksumDigitBase = 0x30;
inline constexpr std::uint8_t kMaxPayloadByte = 0x7F;  // payload bytes are 7-bit ASCII

inline constexpr std::size_t kHeaderSize = 3;   // start mark and payload length
inline constexpr std::size_t kTrailerSize = 4;  // checksum mark, two digits, end mark
inline constexpr std::size_t kMessageCapacity = 270;
inline constexpr std::size_t kMaxPayloadSize = kMessageCapacity - kHeaderSize - kTrailerSize;  // 263

// One encoded message, at most kMessageCapacity bytes.
using SbdMessage = std::vector<std::uint8_t>;

// The sum modulo 256 of `bytes`: the message checksum when given the
// header and the payload.
std::uint8_t byte_sum(std::span<const std::uint8_t> bytes);

// Whether `byte` may stand in a payload: 7-bit ASCII.
constexpr bool is_payload_byte(std::uint8_t byte) { return byte <= kMaxPayloadByte; }

// The checksum digit for one half (0 to 15) of a checksum.
constexpr std::uint8_t checksum_digit(unsigned half) { return static_cast<std::uint8_t>(kChecksumDigitBase + half); }

// The encoder's error: its kind only, no position or text.
enum class ProcessingError { InvalidAscii, InputTooLarge };

// "invalid ascii" or "input too large", with no line end.
std::string_view text(ProcessingError error);

}  // namespace trevane
