#include "interpreter_report.hpp"

#include <cerrno>
#include <cstdio>

#include <unistd.h>

#include "process_command.hpp"

namespace sondrel {
namespace {

// The scratch file that takes one report at a time, made once per run and
// removed by the system when the process ends.
struct ScratchFile {
  int fd;
  int error;  // errno when it could not be made
};

const ScratchFile& scratch_file() {
  static const ScratchFile scratch = [] {
    std::FILE* file = std::tmpfile();
    return file != nullptr ? ScratchFile{fileno(file), 0} : ScratchFile{-1, errno};
  }();
  return scratch;
}

std::expected<std::string, IoError> read_back(int fd) {
  std::string report;
  char chunk[4096];
  for (off_t offset = 0;;) {
    const ssize_t got = ::pread(fd, chunk, sizeof chunk, offset);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(IoError::os(errno));
    }
    if (got == 0) return report;
    report.append(chunk, static_cast<std::size_t>(got));
    offset += got;
  }
}

}  // namespace

std::expected<CommandCheck, IoError> check_command(const std::string& command) {
  const ScratchFile& scratch = scratch_file();
  if (scratch.fd < 0) return std::unexpected(IoError::os(scratch.error));

  // Whatever the tool has printed so far belongs to the real standard
  // output, so it leaves the buffer before the descriptor is swapped.
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  if (saved < 0) return std::unexpected(IoError::os(errno));
  if (::ftruncate(scratch.fd, 0) != 0 || ::lseek(scratch.fd, 0, SEEK_SET) != 0 ||
      ::dup2(scratch.fd, STDOUT_FILENO) < 0) {
    const int error = errno;
    ::close(saved);
    return std::unexpected(IoError::os(error));
  }
  // c_str() is the command's bytes followed by one NUL, as the interpreter
  // takes a line.
  const status_t status = vartle::process_command(reinterpret_cast<const unsigned char*>(command.c_str()));
  std::fflush(stdout);
  const bool restored = ::dup2(saved, STDOUT_FILENO) >= 0;
  const int error = errno;
  ::close(saved);
  if (!restored) return std::unexpected(IoError::os(error));

  auto report = read_back(scratch.fd);
  if (!report) return std::unexpected(report.error());
  return CommandCheck{status, std::move(*report)};
}

}  // namespace sondrel
