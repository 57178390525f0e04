#include "run.hpp"

#include "error_report.hpp"
#include "exit_status.hpp"
#include "lib.hpp"
#include "sbd_generation.hpp"

namespace sondrel {

int run(const Options& options) {
  if (options.no_checking) {
    auto converted = generate_unchecked(options.input_name, options.output_name);
    return converted ? kExitSuccess : report_error(converted.error());
  }
  auto commands = verify_cmd_file(options.input_name, options.colour);
  if (!commands) return report_error(commands.error());
  auto generated = generate_checked(std::move(*commands), options.input_name, options.output_name);
  return generated ? kExitSuccess : report_error(generated.error());
}

}  // namespace sondrel
