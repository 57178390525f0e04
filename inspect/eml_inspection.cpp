/*
 * Reads a mail whole, parses it, then prints its headers and hands the decoded attachment to
 * inspect_message, as for a plain SBD file. A failure before the headers prints one "unreadable"
 * line and returns false with `tally` untouched. The result joins the subject's verdict with the
 * message's.
 */
#include "eml_inspection.hpp"

#include <algorithm>

#include "ascii_case.hpp"
#include "byte_escape.hpp"
#include "eml_reading.hpp"
#include "message_inspection.hpp"
#include "modem_id.hpp"
#include "report_lines.hpp"
#include "text_file.hpp"

namespace sondrel::inspect {
namespace {

// A mail of one SBD message is a few kilobytes; more is not one.
constexpr std::size_t kLargestMail = 64 * 1024;

}  // namespace

bool is_eml_path(std::string_view path) {
  // The length test must come first: on a shorter path the subtraction would wrap round and substr
  // would throw.
  return path.size() >= 4 && equal_ignoring_ascii_case(path.substr(path.size() - 4), ".eml");
}

bool inspect_eml_file(const std::string& path, bool colour, InspectionTally& tally) {
  // One byte past the limit tells too large: 65536 bytes go on, 65537 are refused.
  auto text = read_file_head(path, kLargestMail + 1);
  if (!text) {
    print_line("unreadable", text.error().text());
    return false;
  }
  if (text->size() > kLargestMail) {
    print_line("unreadable", "more than 64 KiB: not a mail of one SBD message");
    return false;
  }
  auto mail = mail_format::read_eml(*text);
  if (!mail) {
    print_line("unreadable", "not a mail of one SBD message: " + mail.error());
    return false;
  }
  print_line("to", control_escaped(mail->to));
  const auto fault = mail_format::modem_id_fault(mail->subject);
  print_line("subject", control_escaped(mail->subject) +
                            (fault ? ": not a modem ID: " + *fault : std::string(": a modem ID, check digit sound")));
  print_line("attachment", control_escaped(mail->attachment_name));
  // Runs even after a subject fault, so the report and tally stay complete.
  const bool message_good = inspect_message(mail->attachment, colour, tally);
  return !fault && message_good;
}

}  // namespace sondrel::inspect
