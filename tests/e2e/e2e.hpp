// Shared pieces of the end-to-end tests, which run the built program.
#pragma once

#include <string>
#include <vector>

#include "run_program.hpp"

inline ProgramRun sondrel(const std::vector<std::string>& args, const RunOptions& options = {}) {
  return run_program(SONDREL_EXE, args, options);
}

inline ProgramRun sondrel_inspect(const std::vector<std::string>& args, const RunOptions& options = {}) {
  return run_program(SONDREL_INSPECT_EXE, args, options);
}
