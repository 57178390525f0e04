// From a command file's bytes to the SBD messages that go out, on the
// checked road's rules (or, with --unchecked, on sondrel -n's), with the
// commands each message carries.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "batching.hpp"

namespace sondrel::mail {

// A message's commands, in file order, and exactly the bytes sondrel
// writes to the message's .sbd file.
using PackedMessage = trevane::CommandMessage;

struct PackedFile {
  std::vector<PackedMessage> messages;
  std::size_t command_count = 0;
  // The linter's report of the file's warnings, as sondrel-lint prints it;
  // empty when it has none or the file was not checked.
  std::string warnings;
};

// Packs the command file `bytes`, named `file` in messages. Checked: the
// file passes exactly when `sondrel FILE` would, and a file that does not
// gives its problems as sondrel-lint prints them (`colour` as its -c).
// Unchecked: the commands are the lines sondrel -n sends, and the failure
// is sondrel -n's error text. Not re-entrant: it runs the interpreter.
std::expected<PackedFile, std::string> pack_command_file(std::string_view file, std::string_view bytes, bool unchecked,
                                                         bool colour);

}  // namespace sondrel::mail
