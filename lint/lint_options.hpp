// sondrel-lint's command line: arguments, help, version and usage errors.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "exit_status.hpp"

namespace sondrel::lint {

enum class Format { text, json };

struct Options {
  std::vector<std::string> files;  // the command files, "-" for standard input
  Format format = Format::text;
  bool plan = false;                       // --plan
  bool werror = false;                     // --werror
  bool colour = false;                     // -c
  std::optional<std::string> output_name;  // -o: warn about SBD files left over under this name
  std::optional<std::string> commands;     // --commands: "" for every command, else one mnemonic
};

// The options of this run, or the exit status to end with when the parser
// has answered by itself: help or version on standard output (0), or a
// usage error on standard error (2).
std::expected<Options, int> parse_lint_command_line(int argc, const char* const* argv);

}  // namespace sondrel::lint
