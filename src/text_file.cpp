#include "text_file.hpp"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "unicode.hpp"

namespace sondrel {
namespace {

constexpr std::size_t kInitialCapacity = 1024;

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

  // Start with room for the whole of a regular file and one byte more, so
  // that reading it needs no growth; other files grow as they are read.
  std::size_t capacity = kInitialCapacity;
  struct stat status {};
  if (::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    capacity = std::max(capacity, static_cast<std::size_t>(status.st_size) + 1);
  }
  std::string text;
  text.resize(capacity);
  std::size_t filled = 0;
  for (;;) {
    if (filled == text.size()) text.resize(text.size() * 2);
    const ssize_t got = ::read(file.get(), text.data() + filled, text.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(ReadFailure{false, IoError::os(errno)});
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  text.resize(filled);
  return text;
}

std::expected<std::string, ReadFailure> read_utf8_file(const std::string& path) {
  auto text = read_whole_file(path);
  if (text && !is_valid_utf8(*text)) {
    return std::unexpected(ReadFailure{false, IoError::message("stream did not contain valid UTF-8")});
  }
  return text;
}

}  // namespace sondrel
