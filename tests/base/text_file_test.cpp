// Reading the head of a file that arrives in pieces: a pipe or a FIFO
// hands over what its writer has written so far, so a read that returns
// fewer bytes than asked is not the end.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "text_file.hpp"

namespace {

// Writes `text` into the FIFO at `path` in one write per 4 KiB page: the
// pipe holds one page, so each read on the other end is short until the
// writer has added the next.
void write_in_pages(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ::fcntl(fd, F_SETPIPE_SZ, 4096);
  for (std::size_t at = 0; at < text.size(); at += 4096) {
    const std::size_t size = std::min<std::size_t>(4096, text.size() - at);
    std::size_t written = 0;
    while (written < size) {
      const ssize_t got = ::write(fd, text.data() + at + written, size - written);
      if (got <= 0) {
        ::close(fd);
        return;
      }
      written += static_cast<std::size_t>(got);
    }
  }
  ::close(fd);
}

TEST(ReadFileHead, ReadsPastShortReadsFromAFifo) {
  char dir_template[] = "/tmp/sondrel_fifo_XXXXXX";
  ASSERT_NE(::mkdtemp(dir_template), nullptr);
  const std::string fifo = std::string(dir_template) + "/fifo";
  std::string text;
  for (int i = 0; text.size() < 5 * 4096 + 100; ++i) text += std::to_string(i) + "\n";

  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A reader that stops early leaves the writer with EPIPE, not a signal.
  ::signal(SIGPIPE, SIG_IGN);
  std::thread writer(write_in_pages, fifo, text);
  const auto head = sondrel::read_file_head(fifo, text.size() + 1);
  writer.join();
  ASSERT_TRUE(head) << head.error().text();
  EXPECT_EQ(*head, text);
  std::filesystem::remove_all(dir_template);
}

}  // namespace
