// What every program sets up around its run: the buffer of standard
// output, and running out of memory as an error of the run.
#include <cstdio>
#include <new>

#include <stdio_ext.h>

#include <gtest/gtest.h>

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
  testing::internal::CaptureStderr();
  const int status = sondrel::run_reporting_exhaustion([]() -> int { throw std::bad_alloc(); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Application error: out of memory\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(sondrel::run_reporting_exhaustion([] { return 101; }), 101);
}

}  // namespace
