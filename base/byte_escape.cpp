#include "byte_escape.hpp"

#include <cstring>

#include "unicode.hpp"

namespace sondrel {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

constexpr std::uint64_t kEveryByte = 0x0101010101010101u;  // 1 in every byte
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

std::uint64_t word_at(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

std::uint32_t half_word_at(const char* at) {
  std::uint32_t half;
  std::memcpy(&half, at, sizeof half);
  return half;
}

// The high bit of a byte is set where `word` holds the byte that fills
// every byte of `refused`, and perhaps in bytes after it.
std::uint64_t equal_bytes(std::uint64_t word, std::uint64_t refused) {
  return ((word ^ refused) - kEveryByte) & ~(word ^ refused);
}

// True when some byte of `word` is below 0x20 or above 0x7E, or is one of
// the bytes that fill `refused` and `also_refused`. Each test borrows
// across bytes only past a byte it finds, so it may mark more bytes than
// there are, but never a word that has none.
bool holds_unprintable(std::uint64_t word, std::uint64_t refused, std::uint64_t also_refused) {
  const std::uint64_t below_space = (word - kEveryByte * 0x20u) & ~word;
  const std::uint64_t above_tilde = (word + kEveryByte) | word;  // DEL and every byte from 0x80
  return ((below_space | above_tilde | equal_bytes(word, refused) | equal_bytes(word, also_refused)) & kHighBits) != 0;
}

bool holds_unprintable(std::uint64_t word, std::uint64_t refused) { return holds_unprintable(word, refused, refused); }

// The length of the run at the start of `bytes` that append_escaped shows
// as it is: printable ASCII other than the two with named escapes.
std::size_t shown_as_is(std::string_view bytes) {
  constexpr std::uint64_t kBackslashes = kEveryByte * '\\';
  constexpr std::uint64_t kQuotes = kEveryByte * '"';
  std::size_t run = 0;
  while (bytes.size() - run >= sizeof(std::uint64_t) &&
         !holds_unprintable(word_at(bytes.data() + run), kBackslashes, kQuotes)) {
    run += sizeof(std::uint64_t);
  }
  const auto itself = [](char c) { return c >= 0x20 && c <= 0x7E && c != '\\' && c != '"'; };
  while (run < bytes.size() && itself(bytes[run])) ++run;
  return run;
}

void append_hex_escaped(std::string& out, std::uint8_t byte) {
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0Fu];
}

}  // namespace

void append_escaped(std::string& out, std::uint8_t byte) {
  if (const std::string_view named = named_escape(byte); !named.empty()) {
    out += named;
    return;
  }
  if (byte == 0x00) {
    out += "\\0";
    return;
  }
  if (byte >= 0x20 && byte <= 0x7E) {
    out += static_cast<char>(byte);
  } else {
    append_hex_escaped(out, byte);
  }
}

void append_escaped(std::string& out, std::string_view bytes) {
  for (;;) {
    const std::size_t run = shown_as_is(bytes);
    out.append(bytes.substr(0, run));
    if (run == bytes.size()) return;
    append_escaped(out, static_cast<std::uint8_t>(bytes[run]));
    bytes.remove_prefix(run + 1);
  }
}

std::string escaped(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  append_escaped(out, bytes);
  return out;
}

std::string control_escaped(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  append_control_escaped(out, bytes);
  return out;
}

bool is_printable_ascii(std::string_view bytes, char refused) {
  const std::uint64_t refused_word = kEveryByte * static_cast<std::uint8_t>(refused);
  const char* at = bytes.data();
  const std::size_t size = bytes.size();
  if (size == 0) return true;
  for (std::size_t left = size; left > sizeof(std::uint64_t); left -= sizeof(std::uint64_t)) {
    if (holds_unprintable(word_at(at), refused_word)) return false;
    at += sizeof(std::uint64_t);
  }
  // The last one to eight bytes as one word, without a byte loop: read
  // overlapping bytes already looked at, or, for a text shorter than a
  // word, fill the word with bytes of the text itself.
  const char* const last = bytes.data() + size;
  std::uint64_t word;
  if (size >= 8) {
    word = word_at(last - 8);
  } else if (size >= 4) {
    word = half_word_at(at) | std::uint64_t{half_word_at(last - 4)} << 32;
  } else {
    const std::uint32_t half = static_cast<std::uint8_t>(at[0]) | static_cast<std::uint8_t>(at[size / 2]) << 8 |
                               static_cast<std::uint32_t>(static_cast<std::uint8_t>(last[-1])) << 16 |
                               static_cast<std::uint32_t>(static_cast<std::uint8_t>(at[0])) << 24;
    word = half | std::uint64_t{half} << 32;
  }
  return !holds_unprintable(word, refused_word);
}

void append_control_escaped(std::string& out, std::string_view bytes) {
  if (is_printable_ascii(bytes)) {
    out.append(bytes);
    return;
  }
  while (!bytes.empty()) {
    const auto byte = static_cast<std::uint8_t>(bytes.front());
    const std::size_t length = utf8_character_length(bytes);
    if (length == 0 || byte < 0x20 || byte == 0x7F) {
      append_escaped(out, byte);
      bytes.remove_prefix(1);
    } else if (length == 2 && byte == 0xC2 && static_cast<std::uint8_t>(bytes[1]) <= 0x9F) {
      append_hex_escaped(out, byte);  // a C1 control: both of its bytes
      append_hex_escaped(out, static_cast<std::uint8_t>(bytes[1]));
      bytes.remove_prefix(2);
    } else {
      out.append(bytes.substr(0, length));
      bytes.remove_prefix(length);
    }
  }
}

}  // namespace sondrel
