// What every program sets up around its run: the buffer of standard
// output, and running out of memory as an error of the run.
#include <cstdio>
#include <new>
#include <string>

#include <stdio_ext.h>

#include <gtest/gtest.h>

#include "capture_stdout.hpp"
#include "out_of_memory.hpp"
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

}  // namespace
