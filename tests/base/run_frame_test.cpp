// What every program sets up around its run: the buffer of standard
// output, and running out of memory as an error of the run.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include <stdio_ext.h>

#include <gtest/gtest.h>

#include "capture_stdout.hpp"
#include "out_of_memory.hpp"
#include "standard_streams.hpp"
#include "stdout_buffer.hpp"

namespace {

TEST(RunFrame, StandardOutputGetsTheWholeBuffer) {
  // glibc keeps its own choice (the descriptor's block size) unless it is
  // handed the buffer.
  sondrel::buffer_stdout();
  EXPECT_EQ(__fbufsize(stdout), sondrel::kStdoutBufferSize);
  EXPECT_FALSE(__flbf(stdout));
}

TEST(RunFrame, RunningOutOfMemoryEndsTheRunAsAnError) {
  int status = 0;
  const std::string report =
      captured_stderr([&] { status = sondrel::run_reporting_exhaustion([]() -> int { throw std::bad_alloc(); }); });
  EXPECT_EQ(report, "Application error: out of memory\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(sondrel::run_reporting_exhaustion([] { return 101; }), 101);
}

// Lines of every length against the end of a small buffer: a line that
// fits the free room is copied into it, one that does not goes through the
// stream; every byte arrives in order and nothing is written past the
// buffer.
TEST(RunFrame, LinesAtTheBufferEndArriveWholeAndStayInsideTheBuffer) {
  constexpr std::size_t kSize = 64;
  constexpr std::size_t kGuard = 16;
  static char area[kSize + kGuard];
  std::memset(area + kSize, 0x5a, kGuard);
  std::FILE* const file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::setvbuf(file, area, _IOFBF, kSize), 0);
  std::string expected;
  std::FILE* const real = stdout;
  stdout = file;
  for (std::size_t step = 0; step < 4 * kSize; ++step) {
    const std::string text(step % 70, static_cast<char>('a' + step % 26));
    sondrel::write_stdout_line("Verified ", text);
    expected += "Verified " + text + "\n";
  }
  stdout = real;
  ASSERT_EQ(std::fflush(file), 0);
  EXPECT_EQ(std::string(area + kSize, kGuard), std::string(kGuard, '\x5a'));
  std::rewind(file);
  std::string written(expected.size() + 1, '\0');
  written.resize(std::fread(written.data(), 1, written.size(), file));
  std::fclose(file);
  EXPECT_EQ(written, expected);
}

}  // namespace
