// Faults around the checked road: output that cannot be written and input
// that cannot be read. Each must end with the stated report and a failing
// exit status, never as a success.
#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e.hpp"

namespace {

namespace fs = std::filesystem;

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
           Case{{input("invalid.txt", "MPS 2\nMPS 7\n")},
                1,
                "Application error: Invalid Command: MPS 7\n" + kStdoutFull},
           Case{{"-V"}, 1, kStdoutFull},
           Case{{"--help"}, 1, kStdoutFull},
           // A fatal stop already fails; it prints nothing on standard output.
           Case{
               {(dir / "missing.txt").string()},
               101,
               "failed to open file: No such file or directory (os error 2): " + (dir / "missing.txt").string() + "\n"},
       }) {
    const ProgramRun run = sondrel(c.args, {.stdout_path = "/dev/full"});
    EXPECT_EQ(run.status, c.status) << c.args[0];
    EXPECT_EQ(run.err, c.err) << c.args[0];
  }
}

TEST_F(FaultInjection, ClosedPipeEndsQuietlyButNotAsSuccess) {
  // While commands are checked, a reader that went away ends the run by
  // SIGPIPE, as it ends other tools: here the verdict lines outgrow the
  // stream's buffer long before the generation, and no file is written.
  std::string many;
  for (int i = 0; i < 20'000; ++i) many += "MPS 2\n";
  const std::string long_plan = input("long.txt", many);
  ProgramRun run = sondrel({long_plan}, {.stdout_broken_pipe = true});
  EXPECT_EQ(run.status, 128 + SIGPIPE);
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(fs::exists(long_plan + ".0.sbd"));

  // Once the generation has begun, every file is written; the run still
  // ends with status 1, quietly. Here nothing reaches the pipe before the
  // generation, on either road.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"cmds.txt"}, {"-n", "cmds.txt"}}) {
    fs::remove(dir / "cmds.txt.0.sbd");
    input("cmds.txt", "MPS 2\n");
    run = sondrel(args, {.cwd = dir.path(), .stdout_broken_pipe = true});
    EXPECT_EQ(run.status, 1) << args[0];
    EXPECT_EQ(run.err, "") << args[0];
    EXPECT_EQ(read_file(dir / "cmds.txt.0.sbd").size(), 12u) << args[0];
  }

  // With SIGPIPE ignored from the start, the check goes on as well.
  run = sondrel({long_plan}, {.stdout_broken_pipe = true, .ignore_sigpipe = true});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::exists(long_plan + ".0.sbd"));
  // ... to its end, a rejected command still reported and no file written.
  const std::string rejected_plan = input("rejected.txt", many + "MPS 7\n");
  run = sondrel({rejected_plan}, {.stdout_broken_pipe = true, .ignore_sigpipe = true});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Application error: Invalid Command: MPS 7\n");
  EXPECT_FALSE(fs::exists(rejected_plan + ".0.sbd"));
}

TEST_F(FaultInjection, AReaderLeavingDuringTheGenerationStillGetsEveryFile) {
  // 400 messages of one command each, whose echo (a double quote shows as
  // two bytes) far outgrows the stream's buffer after the reader has gone,
  // at the first message of the echo line.
  const std::string command = "ACC 1 " + std::string(240, '"');
  std::string commands;
  for (int i = 0; i < 400; ++i) commands += command + "\n";
  input("plan.txt", commands);
  // Files of an earlier, longer run, which a cut-short set would sit beside.
  for (int i = 0; i <= 400; ++i) write_file(dir / ("plan.txt." + std::to_string(i) + ".sbd"), "old");

  const ProgramRun run = sondrel({"plan.txt"}, {.cwd = dir.path(), .stdout_reader_leaves_after = "[b\""});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  for (int i = 0; i < 400; ++i) {
    ASSERT_EQ(read_file(dir / ("plan.txt." + std::to_string(i) + ".sbd")).size(), 253u) << "file " << i;
  }
  EXPECT_EQ(read_file(dir / "plan.txt.400.sbd"), "old");
}

TEST_F(FaultInjection, AnErrorReportFollowsEverythingPrintedBeforeIt) {
  // Both streams into one pipe: standard output is flushed before each
  // report on standard error.
  input("cmds.txt", "MPS 2\nMPS 7\n");
  ProgramRun run = sondrel({"cmds.txt"}, {.cwd = dir.path(), .stderr_into_stdout = true});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "\r\nVerified MPS 2\nInvalid Parameter Value\r\n\r\nApplication error: Invalid Command: MPS 7\n");

  input("cmds.txt", "MPS 2\n");
  run = sondrel({"cmds.txt", "no/such/out"}, {.cwd = dir.path(), .stderr_into_stdout = true});
  EXPECT_EQ(run.status, 101);
  EXPECT_EQ(run.out,
            "\r\nVerified MPS 2\n[b\"X\\0\\x05MPS 2$9?>\"]\n"
            "Open failed: No such file or directory (os error 2): no/such/out.0.sbd\n");
}

TEST_F(FaultInjection, RunningOutOfMemoryIsAnError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  // An endless input ends at the first allocation that fails, on both
  // roads; the inspector reads no more of it than a message can hold.
  constexpr long kLimit = 64L << 20;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"/dev/zero"}, {"-n", "/dev/zero"}}) {
    const ProgramRun run = sondrel(args, {.cwd = dir.path(), .memory_limit = kLimit});
    EXPECT_EQ(run.status, 1) << args[0];
    EXPECT_EQ(run.err, "Application error: out of memory\n") << args[0];
  }
  const ProgramRun inspected = sondrel_inspect({"/dev/zero"}, {.memory_limit = kLimit});
  EXPECT_EQ(inspected.status, 1);
  EXPECT_EQ(inspected.out,
            "file: /dev/zero\nsize: more than 270 bytes\n"
            "frame: unsound: size: expected at most 270 bytes, found more\npayload: not located\n"
            "\nsummary: 1 file, 0 messages sound, 0 commands, 0 deprecated, 0 refused\n");

  // 4 MB of blank lines hold no command: the command list takes no room.
  input("blank.txt", std::string(4 << 20, '\n'));
  const ProgramRun blank = sondrel({"blank.txt"}, {.cwd = dir.path(), .memory_limit = kLimit});
  EXPECT_EQ(blank.status, 0) << blank.err;
  EXPECT_EQ(blank.out, "[]\n");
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
  EXPECT_EQ(run.err,
            "failed to open file: Not a directory (os error 20): " + (dir / "cmds.txt" / "cmds.txt").string() + "\n");

  // The unchecked road names the file it could not read.
  run = sondrel({"-n", "."}, {.cwd = dir.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Application error: Is a directory (os error 21): .\n");
}

TEST_F(FaultInjection, InputWithoutReadPermission) {
  // Run as root, the program runs as an unprivileged user, for whom the
  // folder is open and only the file's own permission is missing: a
  // readable file beside it is read.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::create_directory(dir / "out");
  fs::permissions(dir / "out", fs::perms::all);
  const std::string readable = input("open.txt", "MPS 2\n");
  const ProgramRun control = sondrel({readable, (dir / "out" / "open").string()}, {.unprivileged = true});
  ASSERT_EQ(control.status, 0) << control.err;
  ASSERT_TRUE(fs::exists(dir / "out" / "open.0.sbd"));
  const std::string locked = input("cmds.txt", "MPS 2\n");
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  const ProgramRun run = sondrel({locked}, {.unprivileged = true});
  EXPECT_EQ(run.status, 101);
  EXPECT_EQ(run.err, "failed to open file: Permission denied (os error 13): " + locked + "\n");
}

}  // namespace
