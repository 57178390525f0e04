/*
 * Words a frame fault as one line, chosen by the field at fault. Sizes and the length field are
 * shown as decimal numbers, while single bytes go through byte_text. The fields without wording of
 * their own share the default case, which takes their names from byte_field_name.
 */
#include "frame_fault_text.hpp"

#include <fmt/core.h>

namespace sondrel::inspect {
namespace {

using trevane::FrameField;

std::string byte_text(std::size_t byte) {
  // Printable ASCII only, so a control byte never reaches the report raw: 0x41 gives "'A' (0x41)",
  // 0x0A gives "0x0A".
  if (byte >= 0x20 && byte <= 0x7E) return fmt::format("'{}' (0x{:02X})", static_cast<char>(byte), byte);
  return fmt::format("0x{:02X}", byte);
}

std::string_view byte_field_name(FrameField field) {
  switch (field) {
    case FrameField::start_mark:
      return "start mark";
    case FrameField::checksum_mark:
      return "checksum mark";
    case FrameField::checksum_high:
      return "checksum digit (high half)";
    case FrameField::checksum_low:
      return "checksum digit (low half)";
    case FrameField::end_mark:
      return "end mark";
    default:
      return "";
  }
}

}  // namespace

std::string fault_text(const trevane::FrameFault& fault) {
  // The 0 only stands in for an absent value; maximum_size and the default case test `fault.found`
  // themselves, so there a missing value is not shown as 0.
  const std::size_t found = fault.found.value_or(0);
  switch (fault.field) {
    case FrameField::minimum_size:
      return fmt::format("size: expected at least {} bytes, found {}", fault.expected, found);
    case FrameField::maximum_size:
      // No size is known when the oversized input is not a regular file, such as a pipe.
      if (!fault.found) return fmt::format("size: expected at most {} bytes, found more", fault.expected);
      return fmt::format("size: expected at most {} bytes, found {}", fault.expected, found);
    case FrameField::length_field:
      return fmt::format("length field at offset {}: expected {} (the real payload length), found {}", fault.offset,
                         fault.expected, found);
    case FrameField::payload_byte:
      return fmt::format("payload byte at offset {}: expected 7-bit ASCII (at most 0x{:02X}), found {}", fault.offset,
                         fault.expected, byte_text(found));
    default:
      return fmt::format("{} at offset {}: expected {}, found {}", byte_field_name(fault.field), fault.offset,
                         byte_text(fault.expected), fault.found ? byte_text(found) : "end of file");
  }
}

}  // namespace sondrel::inspect
