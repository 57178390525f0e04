// A mail in a file of its own that any mail client opens: the dry run's
// output, and the copy of each mail a run sends, byte for byte what went.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "io_error.hpp"
#include "outgoing_mail.hpp"

namespace sondrel::mail {

// "plan.txt.0.490154203237518.eml" for the attachment "plan.txt.0.sbd" to
// that modem: the files of one float sort together, by number with ls -v.
std::string eml_file_name(const OutgoingMail& mail);

// Writes `mail` to its file in `dir` (created when missing), replacing a
// file of the same name. Returns the file's path.
std::expected<std::filesystem::path, IoError> write_eml_file(const std::filesystem::path& dir,
                                                             const OutgoingMail& mail);

}  // namespace sondrel::mail
