// The README's examples are what the programs print. Its checked blocks
// (see "Examples in this README" in the README) run in order in one
// scratch folder that starts with a copy of examples/, with the built
// programs first on PATH, and each block's shown output is compared with
// what its commands print.
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.hpp"

namespace {

namespace fs = std::filesystem;

struct FencedBlock {
  std::size_t line;                // of the opening fence, from 1
  std::string info;                // what follows the opening ``` (the language and more)
  std::vector<std::string> lines;  // the content, less the fence's indentation
};

// Every block fenced with ``` in `markdown`, indented or not.
std::vector<FencedBlock> fenced_blocks(const std::string& markdown) {
  std::vector<FencedBlock> blocks;
  std::istringstream text(markdown);
  std::size_t number = 0;
  std::size_t indent = 0;
  bool inside = false;
  for (std::string line; std::getline(text, line);) {
    ++number;
    const std::size_t first = line.find_first_not_of(' ');
    const bool fence = first != std::string::npos && line.compare(first, 3, "```") == 0;
    if (!inside && fence) {
      blocks.push_back({number, line.substr(first + 3), {}});
      indent = first;
      inside = true;
    } else if (inside && fence && line.find_first_not_of(' ', first + 3) == std::string::npos) {
      inside = false;
    } else if (inside) {
      // Up to the fence's indentation in blanks is not part of the content.
      blocks.back().lines.push_back(line.substr(std::min(indent, first == std::string::npos ? line.size() : first)));
    }
  }
  return blocks;
}

// The built programs' folders, then the caller's PATH.
std::string program_path() {
  std::string path;
  for (const char* program : {SONDREL_EXE, SONDREL_INSPECT_EXE, SONDREL_LINT_EXE}) {
    path += fs::path(program).parent_path().string() + ":";
  }
  const char* inherited = std::getenv("PATH");
  return path + (inherited != nullptr ? inherited : "/usr/bin:/bin");
}

// `output` as a terminal shows it: a carriage return before a line feed
// (the interpreter's CR LF) leaves no trace.
std::string without_cr_before_lf(const std::string& output) {
  std::string shown;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (output[i] == '\r' && i + 1 < output.size() && output[i + 1] == '\n') continue;
    shown += output[i];
  }
  return shown;
}

TEST(Readme, ExamplesPrintWhatTheyShow) {
  TempDir scratch;
  fs::copy(SONDREL_EXAMPLES_DIR, scratch / "examples", fs::copy_options::recursive);
  const std::string path = program_path();

  std::size_t checked = 0;
  for (const FencedBlock& block : fenced_blocks(read_file(SONDREL_README))) {
    std::string content;
    for (const std::string& line : block.lines) content += line + "\n";
    if (block.info.starts_with("text file=")) {
      write_file(scratch / block.info.substr(std::string_view("text file=").size()), content);
      continue;
    }
    if (block.info != "console") continue;

    std::string script;
    std::string expected;
    for (const std::string& line : block.lines) {
      if (line.starts_with("$ ")) {
        script += line.substr(2) + "\n";
      } else {
        expected += line + "\n";
      }
    }
    const ProgramRun run = run_program("/bin/sh", {"-c", script},
                                       {.cwd = scratch.path(), .env = {{"PATH", path}}, .stderr_into_stdout = true});
    EXPECT_EQ(without_cr_before_lf(run.out), expected) << "README.md, the block at line " << block.line << ":\n"
                                                       << script;
    ++checked;
  }
  // The convention must keep finding the blocks: a README whose checked
  // blocks were all renamed away would otherwise pass unseen.
  EXPECT_GE(checked, 4u);
}

}  // namespace
