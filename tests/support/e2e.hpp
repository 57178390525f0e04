// Shared pieces of the end-to-end tests, which run the built program.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.hpp"

inline ProgramRun sondrel(const std::vector<std::string>& args, const RunOptions& options = {}) {
  return run_program(SONDREL_EXE, args, options);
}

inline ProgramRun sondrel_inspect(const std::vector<std::string>& args, const RunOptions& options = {}) {
  return run_program(SONDREL_INSPECT_EXE, args, options);
}

// A usage error: `status`, nothing on standard output, and on standard error
// "error: ", `what`, the usage and the pointer to --help.
inline void expect_usage_error(const ProgramRun& run, int status, const std::string& what, const std::string& usage) {
  EXPECT_EQ(run.status, status) << what;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "error: " + what + "\n\n" + usage + "\nFor more information try --help\n");
}

inline ProgramRun sondrel_lint(const std::vector<std::string>& args, const RunOptions& options = {}) {
  return run_program(SONDREL_LINT_EXE, args, options);
}
