// Captures what a call writes through the C stdout stream.
#pragma once

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

template <typename Call>
std::string captured_stdout(Call&& call) {
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  call();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}
