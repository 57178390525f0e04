/*
 * Writes the error that ends a run to standard error and returns the exit status, taking the
 * fatal-stop form when the error carries fatal-stop words.
 */
#include "error_report.hpp"

#include <string>

#include "exit_status.hpp"
#include "fatal_stop.hpp"
#include "standard_streams.hpp"

namespace sondrel {

int report_application_error(std::string_view text) {
  std::string line(kApplicationErrorPrefix);
  line += text;
  line += '\n';
  write_stderr(line);
  return kExitFailure;
}

int report_error(const IoError& error) {
  if (!error.fatal_stop_words().empty()) {
    write_stderr(fatal_stop_text(error.fatal_stop_words(), error.text()) + "\n");
    return kExitFatal;
  }
  return report_application_error(error.text());
}

}  // namespace sondrel
