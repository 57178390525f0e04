/*
 * Formats a fatal stop's report; report_error() adds the line feed.
 */
#include "fatal_stop.hpp"

#include <fmt/core.h>

namespace sondrel {

std::string fatal_stop_text(std::string_view what, std::string_view detail) {
  return fmt::format("{}: {}", what, detail);
}

}  // namespace sondrel
