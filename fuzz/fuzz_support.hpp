// Pieces shared by the fuzz targets.
#pragma once

#include <cstdio>
#include <cstdlib>

// Stops a run at once when an invariant does not hold; libFuzzer then keeps
// the input that broke it.
#define FUZZ_REQUIRE(condition)                                                     \
  do {                                                                              \
    if (!(condition)) {                                                             \
      std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

// Sends standard output to /dev/null through a large buffer: the
// interpreter's reports and the verdict lines are not looked at, and
// writing them to a terminal would slow every run.
inline void discard_stdout() {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}
