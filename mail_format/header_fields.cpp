/*
 * Checks values meant for a mail header and says what is wrong with them and where. The three
 * public checks return nothing for a value that passes and otherwise a text for the first fault
 * they meet. They share at_position, which names the offending character and its position, counted
 * from 1. address_fault builds on header_value_fault, then runs dotted_fault over each side of the
 * '@' with that side's own character test.
 */
#include "header_fields.hpp"

#include <algorithm>

#include <fmt/core.h>

#include "byte_escape.hpp"

namespace sondrel::mail_format {
namespace {

// The character at `at`, named so that the name itself is safe to print.
std::string character_name(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  switch (byte) {
    case '\r':
      return "a carriage return (CR)";
    case '\n':
      return "a line feed (LF)";
    case '\0':
      return "a NUL byte";
    case ' ':
      return "a space";
    default:
      break;
  }
  if (byte < 0x20 || byte == 0x7F) return fmt::format("the control character {}", escaped(text.substr(at, 1)));
  if (byte >= 0x80) return fmt::format("the byte {} (not ASCII)", escaped(text.substr(at, 1)));
  return fmt::format("'{}'", static_cast<char>(byte));
}

std::string at_position(std::string_view text, std::size_t at) {
  return character_name(text, at) + " at position " + std::to_string(at + 1);
}

// The characters RFC 5322 allows in an unquoted word; the '.' between words is left to
// dotted_fault.
bool is_atext(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

bool is_domain_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// Why `part` (of `address`, starting at `offset`) is not a run of
// dot-separated non-empty words whose characters pass `allowed`.
template <typename Allowed>
std::optional<std::string> dotted_fault(std::string_view address, std::size_t offset, std::string_view part,
                                        std::string_view what, Allowed allowed) {
  if (part.empty()) return "its " + std::string(what) + " is empty";
  for (std::size_t i = 0; i < part.size(); ++i) {
    // `offset` turns an index in the part into one in the address: in "ab@c_d" the domain starts
    // at 3 and '_' is its index 1, so position 5 is reported.
    if (part[i] != '.' && !allowed(part[i]))
      return at_position(address, offset + i) + " cannot stand in its " + std::string(what);
  }
  if (part.front() == '.' || part.back() == '.' || part.find("..") != std::string_view::npos) {
    return "its " + std::string(what) + " begins or ends with '.' or holds '..'";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> header_value_fault(std::string_view value) {
  const auto bad = std::ranges::find_if(value, [](char c) {
    // Unsigned, as bytes from 0x80 up would be negative where char is signed. The space passes
    // here.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte >= 0x7F;
  });
  if (bad == value.end()) return std::nullopt;
  return "it holds " + at_position(value, static_cast<std::size_t>(bad - value.begin())) +
         ", which cannot stand in a mail header";
}

std::optional<std::string> address_fault(std::string_view address) {
  if (auto fault = header_value_fault(address)) return fault;
  if (address.empty()) return "it is empty";
  // The last '@' splits the address; an earlier one falls into the local part, where is_atext
  // refuses it.
  const std::size_t at = address.rfind('@');
  if (at == std::string_view::npos) return "it has no '@'";
  if (address.size() > kLongestAddress) {
    return "it is " + std::to_string(address.size()) + " characters long, more than the " +
           std::to_string(kLongestAddress) + " that fit on one header line";
  }
  if (auto fault = dotted_fault(address, 0, address.substr(0, at), "local part (before '@')", is_atext)) return fault;
  return dotted_fault(address, at + 1, address.substr(at + 1), "domain (after '@')", is_domain_character);
}

std::optional<std::string> attachment_name_fault(std::string_view name) {
  if (name.empty()) return "it is empty";
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    // Unlike header_value_fault, this refuses the space too, as a bare token cannot hold one.
    if (byte <= 0x20 || byte >= 0x7F || std::string_view("()<>@,;:\\\"/[]?=").find(name[i]) != std::string_view::npos) {
      return "it holds " + at_position(name, i) + ", which a mail header would have to quote or encode";
    }
  }
  // By now each byte is known to be ASCII, so size() does count characters.
  if (name.size() > kLongestAttachmentName) {
    return "it is " + std::to_string(name.size()) + " characters long, more than the " +
           std::to_string(kLongestAttachmentName) + " that fit on one header line";
  }
  return std::nullopt;
}

}  // namespace sondrel::mail_format
