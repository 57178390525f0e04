// The command file verifier on arbitrary file contents: the UTF-8 check,
// the line, comment and trimming rules, and every command through the
// interpreter. The bytes go to a scratch file in memory, reached by path,
// so that the whole read path runs as it does for the operator's file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "byte_escape.hpp"
#include "fuzz_support.hpp"
#include "lib.hpp"
#include "command_check.hpp"
#include "unicode.hpp"

namespace {

// Made on first use: after LLVMFuzzerInitialize, when no other run is on.
const ScratchFile& scratch() {
  static const ScratchFile file("sondrel-fuzz");
  return file;
}

// What the text-level rules must give for any valid text: no command holds
// a line feed, trimming a command again changes nothing, and there are no
// more commands than lines.
void check_command_lines(std::string_view text, const std::vector<std::string>& commands) {
  const std::size_t lines = static_cast<std::size_t>(std::ranges::count(text, '\n')) + 1;
  FUZZ_REQUIRE(commands.size() <= lines);
  for (const std::string& command : commands) {
    FUZZ_REQUIRE(command.find('\n') == std::string::npos);
    FUZZ_REQUIRE(sondrel::trim_white_space(command) == command);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  discard_stdout();
  // Plain verdicts and error texts, whatever the caller's environment says.
  ::unsetenv("CLICOLOR_FORCE");
  (void)scratch();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool valid = sondrel::is_valid_utf8(text);
  std::vector<std::string> commands;
  if (valid) {
    commands = sondrel::command_lines(text);
    check_command_lines(text, commands);
  }

  scratch().write(data, size);
  const bool colour = size % 2 == 1;
  const auto verified = sondrel::verify_cmd_file(scratch().path(), colour);

  if (!valid) {
    FUZZ_REQUIRE(!verified && verified.error().text() == "stream did not contain valid UTF-8");
  } else if (verified) {
    FUZZ_REQUIRE(*verified == commands);
  } else {
    // The rejected command is one of the file's, and the interpreter
    // rejects it again, piece by piece as the float receives it.
    constexpr std::string_view prefix = "Invalid Command: ";
    const std::string error = verified.error().text();
    FUZZ_REQUIRE(error.starts_with(prefix));
    // The error shows the command with its control characters escaped,
    // which may read the same for more than one command; one of those is
    // the rejected one.
    const std::string shown = error.substr(prefix.size());
    const bool one_is_rejected = std::ranges::any_of(commands, [&](const std::string& command) {
      if (sondrel::control_escaped(command) != shown) return false;
      const status_t status = sondrel::check_command(command);
      return status != STATUS_OK && status != STATUS_COMMAND_DEPRECATED;
    });
    FUZZ_REQUIRE(one_is_rejected);
  }
  return 0;
}
