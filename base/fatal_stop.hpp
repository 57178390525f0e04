// The immediate end of a run for failures that are not error values.
#pragma once

#include <string_view>

namespace sondrel {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // "Application error: " and usage errors
inline constexpr int kExitFatal = 101;  // fatal stop

// Flushes standard output, writes "what: detail" to standard error and ends
// the process with status 101. Lines already printed and files already
// written stay as they are.
[[noreturn]] void fatal_stop(std::string_view what, std::string_view detail);

}  // namespace sondrel
