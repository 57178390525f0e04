#include "sbd_file.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

#include <fmt/core.h>

#include "byte_escape.hpp"
#include "fatal_stop.hpp"
#include "standard_streams.hpp"
#include "styling.hpp"

namespace sondrel {
namespace {

constexpr mode_t kNewFilePermissions = 0666;  // less the umask

// Opens the SBD file at `path` for writing without ever waiting: a FIFO
// there would otherwise hold the open until some reader came, forever.
// Opened without waiting, a FIFO with no reader (and a socket) fails with
// the system's ENXIO; one that has a reader is refused, since a message
// sent down a pipe is no SBD file. Any other file is then written as
// usual, with waiting writes.
std::expected<int, IoError> open_sbd_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, kNewFilePermissions);
  if (fd < 0) return std::unexpected(IoError::os(errno));
  struct stat status{};
  if (::fstat(fd, &status) != 0) {
    const int error_number = errno;
    ::close(fd);
    return std::unexpected(IoError::os(error_number));
  }
  if (S_ISREG(status.st_mode)) return fd;  // O_NONBLOCK means nothing for a regular file
  if (S_ISFIFO(status.st_mode)) {
    ::close(fd);
    return std::unexpected(IoError::message("the output file is a FIFO"));
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error_number = errno;
    ::close(fd);
    return std::unexpected(IoError::os(error_number));
  }
  return fd;
}

}  // namespace

std::string sbd_file_name(const std::string& output_name, std::size_t index) {
  return fmt::format("{}.{}.sbd", output_name, index);
}

std::expected<void, SbdFileFailure> write_sbd_file(const std::string& path, std::span<const std::uint8_t> message,
                                                   WriteFunction write_function) {
  auto opened = open_sbd_file(path);
  if (!opened) return std::unexpected(SbdFileFailure{SbdFileFailure::Stage::open, std::move(opened.error())});
  const int fd = *opened;
  auto written = write_all(fd, message, write_function);
  const int closed = ::close(fd);
  if (!written) return std::unexpected(SbdFileFailure{SbdFileFailure::Stage::write, std::move(written.error())});
  if (closed != 0 && errno != EINTR) {
    return std::unexpected(SbdFileFailure{SbdFileFailure::Stage::write, IoError::os(errno)});
  }
  return {};
}

void write_announced_sbd_file(const std::string& output_name, std::size_t index,
                              std::span<const std::uint8_t> message) {
  const std::string path = sbd_file_name(output_name, index);
  auto written = write_sbd_file(path, message);
  if (!written) {
    const bool open_failed = written.error().stage == SbdFileFailure::Stage::open;
    fatal_stop(open_failed ? "Open failed" : "Write failed", written.error().error.about(path).text());
  }
  write_stdout("new file created: " + styled(control_escaped(path), Style::bold) + "\n");
}

}  // namespace sondrel
