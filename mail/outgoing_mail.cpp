/*
 * Turns packed SBD messages into finished mails held in memory, one for each pair of recipient and
 * message. Every attachment name derives from the output name, so the names are checked first and
 * a bad one ends the run before any mail is composed. The mails then share one date and one nonce,
 * and a running count tells their message IDs apart. The results point into the settings and the
 * packed file, so both must outlive them.
 */
#include "outgoing_mail.hpp"

#include <ctime>
#include <random>

#include <sys/random.h>

#include "byte_escape.hpp"
#include "header_fields.hpp"
#include "mail_composition.hpp"
#include "mail_options.hpp"
#include "sbd_file.hpp"
#include "sha256.hpp"

namespace sondrel::mail {
namespace {

// Anything but a full eight bytes from getrandom, a short read included, is replaced by a value
// from std::random_device.
std::uint64_t random_nonce() {
  std::uint64_t nonce = 0;
  if (::getrandom(&nonce, sizeof nonce, 0) != static_cast<ssize_t>(sizeof nonce)) {
    nonce = std::random_device{}();
  }
  return nonce;
}

}  // namespace

std::string attachment_name(const std::string& output_name, std::size_t index) {
  const std::string path = sbd_file_name(output_name, index);
  // With no slash the path is the name already; otherwise a path such as runs/plan.txt.0.sbd is
  // cut to plan.txt.0.sbd.
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::expected<std::vector<OutgoingMail>, RunError> compose_run_mails(const RunSettings& settings,
                                                                     const PackedFile& packed,
                                                                     const std::string& input_name,
                                                                     const std::string& output_name, bool checked) {
  if (output_name.empty() || output_name.back() == '/') {
    return std::unexpected(RunError{kExitUsage, "the output name '" + control_escaped(output_name) +
                                                    "' names no file, so the attachments would have no name; give "
                                                    "one such as plan.txt as the second argument"});
  }
  // The last message's name is the longest; every name differs from it
  // only in its number.
  for (std::size_t index = 0; index < packed.messages.size(); ++index) {
    const std::string name = attachment_name(output_name, index);
    if (auto fault = mail_format::attachment_name_fault(name)) {
      return std::unexpected(RunError{kExitUsage, "the attachment name '" + control_escaped(name) +
                                                      "' cannot be used: " + *fault +
                                                      "; give an output name of letters, digits, '.', '-' and '_' as "
                                                      "the second argument"});
    }
  }
  const std::time_t now = std::time(nullptr);
  const std::string date = mail_format::mail_date(now);
  const std::uint64_t nonce = random_nonce();
  std::vector<OutgoingMail> mails;
  for (const Recipient& recipient : settings.recipients) {
    for (std::size_t index = 0; index < packed.messages.size(); ++index) {
      const PackedMessage& message = packed.messages[index];
      // mails.size() counts across recipients while index restarts: with two recipients and three
      // messages, the second recipient's first mail has index 0 but number 3 in its message ID.
      mail_format::MailParts parts{settings.from,
                                   settings.to,
                                   recipient.modem,
                                   date,
                                   mail_format::message_id(now, nonce, mails.size(), settings.from),
                                   input_name,
                                   index,
                                   packed.messages.size(),
                                   checked,
                                   attachment_name(output_name, index),
                                   message.commands,
                                   message.bytes};
      std::string bytes = mail_format::compose_mail(parts);
      // The attachment name is moved out only now, after compose_mail has read it from parts. The
      // hash covers the SBD bytes alone, so it does not change with the date or the message ID,
      // and a later run can look the mail up by it.
      mails.push_back(
          {&recipient, index, std::move(parts.attachment_name), sha256_hex(message.bytes), std::move(bytes), &message});
    }
  }
  return mails;
}

}  // namespace sondrel::mail
