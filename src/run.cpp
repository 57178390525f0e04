/*
 * Chooses between the unchecked and the checked road and turns an error value from either into the
 * exit status through report_error.
 */
#include "run.hpp"

#include "error_report.hpp"
#include "exit_status.hpp"
#include "lib.hpp"
#include "sbd_generation.hpp"
#include "text_file.hpp"

namespace sondrel {

int run(const Options& options) {
  if (options.no_checking) {
    auto converted = generate_unchecked(options.input_name, options.output_name);
    return converted ? kExitSuccess : report_error(converted.error());
  }
  auto text = read_command_file(options.input_name);
  if (!text) return report_error(text.error());
  if (auto verified = verify_command_text(*text, options.colour); !verified) return report_error(verified.error());
  // Packs the same text that was just verified, not a second reading, so a file changed meanwhile
  // cannot slip in.
  auto generated = generate_checked(*text, options.input_name, options.output_name);
  return generated ? kExitSuccess : report_error(generated.error());
}

}  // namespace sondrel
