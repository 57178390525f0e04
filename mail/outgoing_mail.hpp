// The mails of a run, composed once before anything is written or sent:
// one per float and SBD message, the floats in the order given and each
// float's messages in number order.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

#include "packed_command_file.hpp"
#include "run_settings.hpp"

namespace sondrel::mail {

struct OutgoingMail {
  const Recipient* recipient;    // into the run's settings
  std::size_t index;             // the message's number, from 0
  std::string attachment_name;   // "<out>.<i>.sbd" without directories
  std::string sha256;            // of the attachment
  std::string bytes;             // the whole mail, as written and as sent
  const PackedMessage* message;  // into the packed file
};

// The name sondrel gives message `index`'s file, without its directories.
std::string attachment_name(const std::string& output_name, std::size_t index);

// Every mail of the run. Fails (exit status 2) when an attachment's name
// would need quoting or encoding in a header.
std::expected<std::vector<OutgoingMail>, RunError> compose_run_mails(const RunSettings& settings,
                                                                     const PackedFile& packed,
                                                                     const std::string& input_name,
                                                                     const std::string& output_name, bool checked);

}  // namespace sondrel::mail
