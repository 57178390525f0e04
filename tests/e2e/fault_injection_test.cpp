// Faults around the checked road: output that cannot be written and input
// that cannot be read. Each must end with the stated report and a failing
// exit status, never as a success.
#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e.hpp"

namespace {

const std::string kStdoutFull = "Application error: No space left on device (os error 28)\n";

class FaultInjection : public testing::Test {
 protected:
  std::string input(const std::string& name, const std::string& content) {
    write_file(dir / name, content);
    return (dir / name).string();
  }
  TempDir dir;
};

TEST_F(FaultInjection, FullStandardOutputIsAFailure) {
  std::string many;
  // Far more output than the stream buffers, so writes fail during the run
  // as well as at the end.
  for (int i = 0; i < 50'000; ++i) many += "MPS 2\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  for (const Case& c : {
           Case{{input("valid.txt", "MPS 2\nMIS 1 500\n")}, 1, kStdoutFull},
           Case{{input("many.txt", many)}, 1, kStdoutFull},
           Case{{input("invalid.txt", "MPS 2\nMPS 7\n")}, 1, "Application error: Invalid Command: MPS 7\n" + kStdoutFull},
           Case{{"-V"}, 1, kStdoutFull},
           Case{{"--help"}, 1, kStdoutFull},
           // A fatal stop already fails; it prints nothing on standard output.
           Case{{(dir / "missing.txt").string()}, 101,
                "failed to open file: No such file or directory (os error 2)\n"},
       }) {
    const ProgramRun run = sondrel(c.args, {.stdout_path = "/dev/full"});
    EXPECT_EQ(run.status, c.status) << c.args[0];
    EXPECT_EQ(run.err, c.err) << c.args[0];
  }
}

TEST_F(FaultInjection, ClosedPipeEndsQuietlyButNotAsSuccess) {
  const std::string path = input("cmds.txt", "MPS 2\n");
  ProgramRun run = sondrel({path}, {.stdout_broken_pipe = true});
  EXPECT_EQ(run.status, 128 + SIGPIPE);
  EXPECT_EQ(run.err, "");

  run = sondrel({path}, {.stdout_broken_pipe = true, .ignore_sigpipe = true});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
}

TEST_F(FaultInjection, FullStandardErrorKeepsTheExitStatus) {
  // Nowhere is left to report on, but the status must still tell.
  const std::string invalid = input("invalid.txt", "MPS 7\n");
  const std::string missing = (dir / "missing.txt").string();
  for (const auto& [args, status] : std::vector<std::pair<std::string, int>>{
           {"'" + invalid + "'", 1}, {"'" + missing + "'", 101}, {"", 1}, {"-x", 1}}) {
    const ProgramRun run = run_program("/bin/sh", {"-c", "exec \"$0\" " + args + " 2>/dev/full", SONDREL_EXE});
    EXPECT_EQ(run.status, status) << args;
  }
}

TEST_F(FaultInjection, UnreadableInput) {
  // A directory opens but cannot be read: an error value, status 1.
  ProgramRun run = sondrel({dir.path().string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Application error: Is a directory (os error 21)\n");

  // A path through a regular file cannot be opened: a fatal stop.
  run = sondrel({input("cmds.txt", "MPS 2\n") + "/cmds.txt"});
  EXPECT_EQ(run.status, 101);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "failed to open file: Not a directory (os error 20)\n");
}

TEST_F(FaultInjection, InputWithoutReadPermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
  const std::string locked = input("cmds.txt", "MPS 2\n");
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  const ProgramRun run = sondrel({locked});
  EXPECT_EQ(run.status, 101);
  EXPECT_EQ(run.err, "failed to open file: Permission denied (os error 13)\n");
}

}  // namespace
