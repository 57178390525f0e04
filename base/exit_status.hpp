// The exit statuses of the programs.
#pragma once

namespace sondrel {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // "Application error: " and sondrel's usage errors
inline constexpr int kExitUsage = 2;    // sondrel-lint's and sondrel-inspect's usage errors; a file sondrel-lint cannot read
inline constexpr int kExitFatal = 101;  // fatal stop

}  // namespace sondrel
