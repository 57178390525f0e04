// Pieces shared by the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

// Stops a run at once when an invariant does not hold; libFuzzer then keeps
// the input that broke it.
#define FUZZ_REQUIRE(condition)                                                              \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (0)

// Sends standard output to /dev/null through a large buffer: the
// interpreter's reports and the verdict lines are not looked at, and
// writing them to a terminal would slow every run.
inline void discard_stdout() {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

// A file in memory, reached by path, that each run fills with its input, so
// that a whole read path runs as it does for the operator's file. An
// in-memory file: a file system's journal would make every run slow.
class ScratchFile {
 public:
  explicit ScratchFile(const char* name) : fd_(::memfd_create(name, MFD_CLOEXEC)) {
    FUZZ_REQUIRE(fd_ >= 0);
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }

  const std::string& path() const { return path_; }

  // Makes the file hold exactly `size` bytes from `data`.
  void write(const std::uint8_t* data, std::size_t size) const {
    FUZZ_REQUIRE(::ftruncate(fd_, 0) == 0);
    std::size_t written = 0;
    while (written < size) {
      const ssize_t got = ::pwrite(fd_, data + written, size - written, static_cast<off_t>(written));
      FUZZ_REQUIRE(got > 0);
      written += static_cast<std::size_t>(got);
    }
  }

 private:
  int fd_;
  std::string path_;
};
