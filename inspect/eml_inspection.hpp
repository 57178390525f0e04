// Inspecting a mail that sondrel-mail wrote (an .eml file): the headers
// that decide where it goes, then its attachment as an SBD file.
//
//   to: ADDRESS
//   subject: MODEM ID: a modem ID, check digit sound
//            (or: not a modem ID: the reason)
//   attachment: NAME
//   size: ...                     (as for an SBD file, from here on)
#pragma once

#include <string>
#include <string_view>

#include "inspection_tally.hpp"

namespace sondrel::inspect {

// Whether the file at `path` is to be read as a mail: its name ends in
// ".eml", in any case.
bool is_eml_path(std::string_view path);

// Prints the report of the mail at `path` after its "file:" line, adds to
// `tally`, and returns true when the subject is a sound modem ID, the
// frame sound and every command accepted. A file that cannot be read, or
// is not a mail with one base64 attachment, gets "unreadable: " and why.
bool inspect_eml_file(const std::string& path, bool colour, InspectionTally& tally);

}  // namespace sondrel::inspect
