// The exit statuses of the programs.
#pragma once

namespace sondrel {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // "Application error: " and sondrel's usage errors
// A usage error of sondrel-lint, sondrel-inspect or sondrel-mail; also a
// file sondrel-lint cannot read, a report sondrel-inspect could not write
// to standard output, and a configuration error of sondrel-mail (nothing
// was sent).
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFatal = 101;  // fatal stop

}  // namespace sondrel
