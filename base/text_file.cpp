#include "text_file.hpp"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "large_buffer.hpp"
#include "unicode.hpp"

namespace sondrel {
namespace {

constexpr std::size_t kInitialCapacity = 1024;

// How far the text of a file whose size is not known in advance (a pipe, a
// device such as /dev/zero) may grow: half the machine's memory. Beyond
// that, growing it would only end in the kernel killing the process.
std::size_t growth_limit() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0) return SIZE_MAX;
  return static_cast<std::size_t>(pages) / 2 * static_cast<std::size_t>(page_size);
}

// Closes the descriptor on every path out of the read.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::expected<std::string, ReadFailure> read_whole_file(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::unexpected(ReadFailure{true, IoError::os(errno)});
  return read_whole_descriptor(file.get());
}

std::expected<std::string, ReadFailure> read_whole_descriptor(int fd) {
  // Start with room for the whole of a regular file and one byte more, so
  // that reading it needs no growth and takes no more memory than the file;
  // other files grow as they are read.
  std::size_t capacity = kInitialCapacity;
  struct stat status{};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    capacity = static_cast<std::size_t>(status.st_size) + 1;
  }
  std::string text;
  std::size_t room = capacity;
  for (;;) {
    // Grows the text by `room` bytes and reads into them until they are
    // full or the file ends; only the bytes read are kept. The new room is
    // not cleared first: read() fills it, and clearing several megabytes
    // costs as much again as reading them.
    const std::size_t kept = text.size();
    int error_number = 0;
    bool at_end = false;
    text.resize_and_overwrite(kept + room, [&](char* data, std::size_t size) {
      std::size_t filled = kept;
      advise_huge_pages(data + kept, size - kept);
      while (filled < size) {
        const ssize_t got = ::read(fd, data + filled, size - filled);
        if (got < 0) {
          if (errno == EINTR) continue;
          error_number = errno;
          break;
        }
        if (got == 0) {
          at_end = true;
          break;
        }
        filled += static_cast<std::size_t>(got);
      }
      return filled;
    });
    if (error_number != 0) return std::unexpected(ReadFailure{false, IoError::os(error_number)});
    if (at_end) break;
    room = text.size();
    if (room > growth_limit() - room) return std::unexpected(ReadFailure{false, IoError::message("out of memory")});
  }
  return text;
}

std::expected<std::string, IoError> read_file_head(const std::string& path, std::size_t limit) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::unexpected(IoError::os(errno));
  std::string head(limit, '\0');
  std::size_t filled = 0;
  while (filled < limit) {
    const ssize_t got = ::read(file.get(), head.data() + filled, limit - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(IoError::os(errno));
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  head.resize(filled);
  return head;
}

std::expected<std::string, IoError> read_command_file(const std::string& path) {
  auto text = read_whole_file(path);
  if (!text) {
    if (text.error().open_failed) {
      return std::unexpected(text.error().error.about(path).as_fatal_stop("failed to open file"));
    }
    return std::unexpected(std::move(text.error().error));
  }
  if (auto utf8 = require_command_text(*text); !utf8) return std::unexpected(std::move(utf8.error()));
  return std::move(*text);
}

std::expected<void, IoError> require_command_text(std::string_view bytes) {
  if (!is_valid_utf8(bytes)) return std::unexpected(IoError::message("stream did not contain valid UTF-8"));
  return {};
}

}  // namespace sondrel
