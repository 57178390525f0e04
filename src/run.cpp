#include "run.hpp"

#include <fmt/core.h>

#include "fatal_stop.hpp"
#include "lib.hpp"
#include "sbd_generation.hpp"
#include "standard_streams.hpp"

namespace sondrel {
namespace {

int report(const std::string& error_text) {
  write_stderr(fmt::format("Application error: {}\n", error_text));
  return kExitFailure;
}

}  // namespace

int run(const Options& options) {
  if (options.no_checking) {
    auto converted = generate_unchecked(options.input_name, options.output_name);
    return converted ? kExitSuccess : report(converted.error());
  }
  auto commands = verify_cmd_file(options.input_name, options.colour);
  if (!commands) return report(commands.error().text());
  auto generated = generate_checked(std::move(*commands), options.input_name, options.output_name);
  return generated ? kExitSuccess : report(generated.error());
}

}  // namespace sondrel
