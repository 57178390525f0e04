// sondrel-inspect on the files sondrel writes, on damaged and unreadable
// ones, and its command line.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.hpp"

namespace {

const std::string kMissionReport =
    "file: mission.0.sbd\n"
    "size: 87 bytes\n"
    "frame: sound\n"
    "payload: 80 bytes, 9 commands\n"
    "command 1: Verified MPS 2\n"
    "command 2: Verified MIS 1 500\n"
    "command 3: Verified PFD 2 1000\n"
    "command 4: Verified PTO 2 36000\n"
    "command 5: Verified DTD 2 2000\n"
    "command 6: Verified ARR 10\n"
    "command 7: Verified CPN 1 20\n"
    "command 8: Verified PNB 3E8\n"
    "command 9: Verified SGT 15\n";

std::string command_line(int number, const std::string& verdict) {
  return "command " + std::to_string(number) + ": " + verdict + "\n";
}

class Inspect : public testing::Test {
 protected:
  // Has sondrel write the SBD files of `commands` as NAME.0.sbd, ...,
  // checked, or with -n when `unchecked`.
  void write_with_sondrel(const std::string& commands, const std::string& name, bool unchecked = false) {
    write_file(dir / (name + ".txt"), commands);
    std::vector<std::string> args{name + ".txt", name};
    if (unchecked) args.push_back("-n");
    const ProgramRun run = sondrel(args, {.cwd = dir.path()});
    ASSERT_EQ(run.status, 0) << run.err;
  }
  ProgramRun inspect(const std::vector<std::string>& args, RunOptions options = {}) {
    options.cwd = dir.path();
    return sondrel_inspect(args, options);
  }
  TempDir dir;
};

TEST_F(Inspect, TheExampleMissionAsSondrelWritesItIsSound) {
  const ProgramRun written = sondrel({SONDREL_EXAMPLES_DIR "/mission.txt", "mission"}, {.cwd = dir.path()});
  ASSERT_EQ(written.status, 0) << written.err;
  const ProgramRun run = inspect({"mission.0.sbd"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kMissionReport + "\nsummary: 1 file, 1 message sound, 9 commands, 0 deprecated, 0 refused\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(Inspect, EveryFileOfALongPlanInOrder) {
  std::string commands;
  for (int i = 0; i < 30; ++i) commands += "MIS 1 " + std::to_string(100 + i) + "\n";
  write_with_sondrel(commands, "plan");
  const ProgramRun run = inspect({"plan.0.sbd", "plan.1.sbd"});
  EXPECT_EQ(run.status, 0) << run.out;
  std::string expected = "file: plan.0.sbd\nsize: 266 bytes\nframe: sound\npayload: 259 bytes, 26 commands\n";
  for (int i = 0; i < 26; ++i) expected += command_line(i + 1, "Verified MIS 1 " + std::to_string(100 + i));
  expected += "\nfile: plan.1.sbd\nsize: 46 bytes\nframe: sound\npayload: 39 bytes, 4 commands\n";
  for (int i = 26; i < 30; ++i) expected += command_line(i - 25, "Verified MIS 1 " + std::to_string(100 + i));
  expected += "\nsummary: 2 files, 2 messages sound, 30 commands, 0 deprecated, 0 refused\n";
  EXPECT_EQ(run.out, expected);
}

TEST_F(Inspect, DamagedFilesAreUnsoundAndTheRestIsStillInspected) {
  const ProgramRun written = sondrel({SONDREL_EXAMPLES_DIR "/mission.txt", "mission"}, {.cwd = dir.path()});
  ASSERT_EQ(written.status, 0) << written.err;
  std::string bytes = read_file(dir / "mission.0.sbd");
  bytes[4] = 'Q';  // MPS 2 becomes MQS 2
  write_file(dir / "changed.sbd", bytes);
  write_file(dir / "cut.sbd", bytes.substr(0, 40));

  const ProgramRun run = inspect({"changed.sbd", "cut.sbd", "missing.sbd", "mission.0.sbd"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "file: changed.sbd\n"
            "size: 87 bytes\n"
            "frame: unsound: checksum digit (low half) at offset 85: expected ';' (0x3B), found ':' (0x3A)\n"
            "payload: 80 bytes, 9 commands\n"
            "command 1: Invalid Command: MQS 2\n"
            "report: Command Not Found - Enter '?' for a command list\n"
            "command 2: Verified MIS 1 500\n"
            "command 3: Verified PFD 2 1000\n"
            "command 4: Verified PTO 2 36000\n"
            "command 5: Verified DTD 2 2000\n"
            "command 6: Verified ARR 10\n"
            "command 7: Verified CPN 1 20\n"
            "command 8: Verified PNB 3E8\n"
            "command 9: Verified SGT 15\n"
            "\n"
            "file: cut.sbd\n"
            "size: 40 bytes\n"
            "frame: unsound: length field at offset 1: expected 33 (the real payload length), found 80\n"
            "payload: not located\n"
            "\n"
            "file: missing.sbd\n"
            "unreadable: No such file or directory (os error 2)\n"
            "\n" +
                kMissionReport +
                "\n"
                "summary: 4 files, 1 message sound, 18 commands, 0 deprecated, 1 refused\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(Inspect, RejectedCommandsShowTheInterpretersReport) {
  // Written unchecked, so the float's interpreter has not seen them yet; the
  // ";" inside the last line cannot be told from a separator.
  write_with_sondrel("MPS 2\nXYZ\nSAP 100\nMIS 1 99999999999\nMPS\t2\nMPS 2;MIS 1 500\n", "sent", true);
  const ProgramRun run = inspect({"sent.0.sbd"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "file: sent.0.sbd\n"
            "size: 64 bytes\n"
            "frame: sound\n"
            "payload: 57 bytes, 7 commands\n"
            "command 1: Verified MPS 2\n"
            "command 2: Invalid Command: XYZ\n"
            "report: Command Not Found - Enter '?' for a command list\n"
            "command 3: Verified [DEPRECATED] SAP 100\n"
            "command 4: Invalid Command: MIS 1 99999999999\n"
            "report: Invalid Parameter Value\n"
            "command 5: Invalid Command: MPS\\t2\n"
            "report: Command Not Found - Enter '?' for a command list\n"
            "command 6: Verified MPS 2\n"
            "command 7: Verified MIS 1 500\n"
            "\n"
            "summary: 1 file, 1 message sound, 7 commands, 1 deprecated, 3 refused\n");
}

TEST_F(Inspect, ColourFollowsTheStylingRule) {
  write_with_sondrel("MPS 2\nXYZ\nSAP 100\n", "sent", true);
  RunOptions forced;
  forced.env = {{"CLICOLOR_FORCE", "1"}};
  const ProgramRun coloured = inspect({"-c", "sent.0.sbd"}, forced);
  EXPECT_EQ(coloured.status, 1);
  EXPECT_EQ(coloured.out,
            "file: \x1b[1msent.0.sbd\x1b[0m\n"
            "size: 24 bytes\n"
            "frame: \x1b[32msound\x1b[0m\n"
            "payload: 17 bytes, 3 commands\n"
            "command 1: \x1b[32mMPS 2\x1b[0m\n"
            "command 2: Invalid Command: \x1b[31mXYZ\x1b[0m\n"
            "report: Command Not Found - Enter '?' for a command list\n"
            "command 3: \x1b[33mSAP 100\x1b[0m\n"
            "\n"
            "summary: 1 file, 1 message sound, 3 commands, 1 deprecated, 1 refused\n");
  // With styling off, -c keeps the verdict words: a deprecated command must
  // never look like a plain one.
  const std::string plain_report =
      "file: sent.0.sbd\nsize: 24 bytes\nframe: sound\npayload: 17 bytes, 3 commands\n"
      "command 1: Verified MPS 2\ncommand 2: Invalid Command: XYZ\n"
      "report: Command Not Found - Enter '?' for a command list\ncommand 3: Verified [DEPRECATED] SAP 100\n"
      "\nsummary: 1 file, 1 message sound, 3 commands, 1 deprecated, 1 refused\n";
  RunOptions no_color;
  no_color.env = {{"NO_COLOR", ""}};
  for (const RunOptions& options : {RunOptions{}, no_color}) {
    EXPECT_EQ(inspect({"sent.0.sbd", "-c"}, options).out, plain_report);
  }
}

// The files of one output name with numbers missing below the highest: the
// gap, and the files past it, which an earlier, longer run may have left.
TEST_F(Inspect, WarnsAboutAGapInTheNumbersOfOneOutputName) {
  std::string commands;
  for (int i = 0; i < 60; ++i) commands += "MIS 1 " + std::to_string(100 + i) + "\n";
  write_with_sondrel(commands, "plan");  // plan.0.sbd to plan.2.sbd
  write_with_sondrel("MPS 2\n", "other");
  std::filesystem::copy_file(dir / "plan.0.sbd", dir / "plan.7.sbd");
  std::filesystem::remove(dir / "plan.1.sbd");

  const ProgramRun run = inspect({"plan.0.sbd", "other.0.sbd", "plan.2.sbd", "plan.7.sbd"});
  EXPECT_EQ(run.status, 0) << run.out;
  const std::string tail =
      "\n"
      "warning: plan.*.sbd: no file numbered 1, 3 to 6 among the files given\n"
      "warning: plan.*.sbd: 2 files numbered past a gap, perhaps left over from an earlier, longer run: "
      "plan.2.sbd, plan.7.sbd\n"
      "summary: 4 files, 4 messages sound, 61 commands, 0 deprecated, 0 refused\n";
  ASSERT_GE(run.out.size(), tail.size());
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);

  // Numbers without a gap: no warning.
  const ProgramRun complete = inspect({"plan.0.sbd", "plan.2.sbd", "plan.1.sbd"});
  EXPECT_EQ(complete.out.find("warning:"), std::string::npos) << complete.out;
}

const std::string kUsage = "USAGE:\n    sondrel-inspect [FLAGS] <file>...\n";

TEST(InspectCommandLine, HelpAndVersion) {
  for (const std::string flag : {"-h", "--help"}) {
    const ProgramRun run = sondrel_inspect({flag});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "Sondrel-inspect 3.1.0\n"
              "The sondrel developers\n"
              "An inspector for SBD message files and the mails that carry them.\n"
              "\n"
              "For each file it shows the name, the size and whether the frame is sound, naming the first\n"
              "wrong field, then checks every command of the payload with the float's own interpreter.\n"
              "The payload is split into commands at ';', so a ';' inside a command cannot be told from\n"
              "a separator and shows as two commands.\n"
              "A file whose name ends in .eml is read as a mail of one SBD message: its To address, its\n"
              "subject as a modem ID with the check digit's verdict, then its attachment as an SBD file.\n"
              "Exit status: 0 when every file is sound and every command accepted, 1 otherwise, 2 on a\n"
              "usage error, when standard output cannot be written or when memory runs out.\n"
              "\n" +
                  kUsage +
                  "\n"
                  "FLAGS:\n"
                  "    -c               enable color output\n"
                  "    -h, --help       Prints help information\n"
                  "    -V, --version    Prints version information\n"
                  "\n"
                  "ARGS:\n"
                  "    <file>...    SBD file, or .eml mail, to inspect\n");
  }
  for (const std::string flag : {"-V", "--version"}) {
    const ProgramRun run = sondrel_inspect({flag});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Sondrel-inspect 3.1.0\n");
  }
}

TEST(InspectCommandLine, UsageErrorsEndWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string what;
  };
  for (const Case& c : {
           Case{{}, "The following required arguments were not provided:\n    <file>..."},
           Case{{"-c"}, "The following required arguments were not provided:\n    <file>..."},
           Case{{"-n", "a.sbd"}, "The following argument was not expected: -n"},
           Case{{"a.sbd", "--colour"}, "The following argument was not expected: --colour"},
           Case{{"-c", "a.sbd", "-c"},
                "The argument '-c' was provided more than once, but cannot be used multiple times"},
           Case{{"-c0", "a.sbd"}, "The following argument was not expected: -0"},
       }) {
    expect_usage_error(sondrel_inspect(c.args), 2, c.what, kUsage);
  }
}

// A command holding ";" passes sondrel's check only when every piece the
// float will read passes, so the inspector agrees with what sondrel wrote.
// What sondrel refuses, the inspector refuses too, and a verdict reads as
// sondrel words it: a command holding a CR (which the float cuts there),
// written on the unchecked road, and quotes and backslashes shown as they are.
TEST_F(Inspect, JudgesEachCommandAsSondrelDoesInSondrelsWords) {
  write_file(dir / "quoted.txt", "ACC 0 \"a\\b\"r\n");
  const ProgramRun checked = sondrel({"quoted.txt", "quoted"}, {.cwd = dir.path()});
  ASSERT_EQ(checked.status, 0) << checked.err;
  ASSERT_NE(checked.out.find("\nVerified ACC 0 \"a\\b\"r\n"), std::string::npos) << checked.out;
  write_file(dir / "cr.txt", "MPS 2\rMIS 1 500\rARR 10\n");
  EXPECT_EQ(sondrel({"cr.txt", "cr"}, {.cwd = dir.path()}).status, 1);

  write_with_sondrel("MPS 2\rMIS 1 500\rARR 10\nACC 0 \"a\\b\"r\n", "sent", true);
  const ProgramRun run = inspect({"sent.0.sbd"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "file: sent.0.sbd\nsize: 42 bytes\nframe: sound\npayload: 35 bytes, 2 commands\n"
            "command 1: Invalid Command: MPS 2\\rMIS 1 500\\rARR 10\n"
            "report: a carriage return inside a command: the float drops what follows it\n"
            "command 2: Verified ACC 0 \"a\\b\"r\n"
            "\nsummary: 1 file, 1 message sound, 2 commands, 0 deprecated, 1 refused\n");
}

TEST_F(Inspect, AcceptsWhatTheCheckedRoadWroteForACommandHoldingASemicolon) {
  write_with_sondrel("MPS 2;SAP 100\n", "pieces");
  const ProgramRun run = inspect({"pieces.0.sbd"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out,
            "file: pieces.0.sbd\nsize: 20 bytes\nframe: sound\npayload: 13 bytes, 2 commands\n"
            "command 1: Verified MPS 2\ncommand 2: Verified [DEPRECATED] SAP 100\n"
            "\nsummary: 1 file, 1 message sound, 2 commands, 1 deprecated, 0 refused\n");
}

TEST_F(Inspect, AnUnsoundFrameFailsEvenWhenEveryCommandIsAccepted) {
  const ProgramRun written = sondrel({SONDREL_EXAMPLES_DIR "/mission.txt", "mission"}, {.cwd = dir.path()});
  ASSERT_EQ(written.status, 0) << written.err;
  std::string bytes = read_file(dir / "mission.0.sbd");
  bytes.back() = '~';  // the end mark
  write_file(dir / "tilde.sbd", bytes);
  const ProgramRun run = inspect({"tilde.sbd"});
  EXPECT_EQ(run.status, 1);
  std::string expected = kMissionReport;
  expected.replace(0, expected.find('\n'), "file: tilde.sbd");
  const std::string sound = "frame: sound\n";
  expected.replace(expected.find(sound), sound.size(),
                   "frame: unsound: end mark at offset 86: expected '>' (0x3E), found '~' (0x7E)\n");
  expected += "\nsummary: 1 file, 0 messages sound, 9 commands, 0 deprecated, 0 refused\n";
  EXPECT_EQ(run.out, expected);
}

TEST_F(Inspect, SizesCountedInWords) {
  write_file(dir / "empty.sbd", "");
  write_file(dir / "one.sbd", "X");
  const ProgramRun run = inspect({"empty.sbd", "one.sbd"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "file: empty.sbd\nsize: 0 bytes\n"
            "frame: unsound: start mark at offset 0: expected 'X' (0x58), found end of file\npayload: not located\n"
            "\nfile: one.sbd\nsize: 1 byte\n"
            "frame: unsound: size: expected at least 7 bytes, found 1\npayload: not located\n"
            "\nsummary: 2 files, 0 messages sound, 0 commands, 0 deprecated, 0 refused\n");
}

// The largest message sondrel writes, 270 bytes, is sound: the limit is
// inclusive.
TEST_F(Inspect, TheLargestMessageIsSound) {
  const std::string command = "MPS" + std::string(259, ' ') + "2";
  write_with_sondrel(command + "\n", "largest");
  const ProgramRun run = inspect({"largest.0.sbd"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "file: largest.0.sbd\nsize: 270 bytes\nframe: sound\npayload: 263 bytes, 1 command\n" +
                         command_line(1, "Verified " + command) +
                         "\nsummary: 1 file, 1 message sound, 1 command, 0 deprecated, 0 refused\n");
}

// A file longer than the largest message is judged by its size alone; no
// more than one byte past that size is read.
TEST_F(Inspect, AFileTooLargeToBeAMessage) {
  const ProgramRun written = sondrel({SONDREL_EXAMPLES_DIR "/mission.txt", "mission"}, {.cwd = dir.path()});
  ASSERT_EQ(written.status, 0) << written.err;
  const std::string message = read_file(dir / "mission.0.sbd");
  write_file(dir / "271.sbd", message + std::string(271 - message.size(), ' '));
  write_file(dir / "large.sbd", message + std::string(1 << 20, ' '));
  const ProgramRun run = inspect({"271.sbd", "large.sbd", "/dev/zero"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "file: 271.sbd\nsize: 271 bytes\n"
            "frame: unsound: size: expected at most 270 bytes, found 271\npayload: not located\n"
            "\nfile: large.sbd\nsize: 1048663 bytes\n"
            "frame: unsound: size: expected at most 270 bytes, found 1048663\npayload: not located\n"
            "\nfile: /dev/zero\nsize: more than 270 bytes\n"
            "frame: unsound: size: expected at most 270 bytes, found more\npayload: not located\n"
            "\nsummary: 3 files, 0 messages sound, 0 commands, 0 deprecated, 0 refused\n");
}

TEST_F(Inspect, FileNamesAreShownWithControlCharactersEscaped) {
  const ProgramRun run = inspect({"a\x1b[2J\nfile: b.sbd"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "file: a\\x1b[2J\\nfile: b.sbd\nunreadable: No such file or directory (os error 2)\n"
            "\nsummary: 1 file, 0 messages sound, 0 commands, 0 deprecated, 0 refused\n");
}

// The interpreter's report is set aside in memory: neither a closed
// standard output nor a temporary folder that cannot be used changes what
// is checked, and output that cannot be written still fails the run.
TEST_F(Inspect, TheReportNeedsNoDescriptorAndNoScratchFile) {
  const ProgramRun written = sondrel({SONDREL_EXAMPLES_DIR "/mission.txt", "mission"}, {.cwd = dir.path()});
  ASSERT_EQ(written.status, 0) << written.err;
  write_file(dir / "not_a_folder", "");
  const ProgramRun checked = inspect({"mission.0.sbd"}, {.env = {{"TMPDIR", (dir / "not_a_folder").string()}}});
  EXPECT_EQ(checked.status, 0);
  EXPECT_EQ(checked.out, kMissionReport + "\nsummary: 1 file, 1 message sound, 9 commands, 0 deprecated, 0 refused\n");

  const ProgramRun closed = inspect({"mission.0.sbd"}, {.stdout_closed = true});
  EXPECT_EQ(closed.status, 2);
  EXPECT_EQ(closed.err, "sondrel-inspect: cannot write standard output: Bad file descriptor (os error 9)\n");
}

// A report that cannot be written is a job not done (status 2), whatever
// the files hold, told apart from an unsound file (status 1). Past a
// file-size limit the write fails like that too, rather than the signal
// ending the run without a word; the limit of 100 bytes holds the message
// on standard error, which goes to a file as well, but not the report.
TEST_F(Inspect, UnwritableOutputIsAJobNotDone) {
  const ProgramRun written = sondrel({SONDREL_EXAMPLES_DIR "/mission.txt", "mission"}, {.cwd = dir.path()});
  ASSERT_EQ(written.status, 0) << written.err;
  write_file(dir / "bad.sbd", "X");
  struct Sink {
    RunOptions options;
    std::string error;
  };
  for (const Sink& sink : std::vector<Sink>{
           {{.stdout_path = "/dev/full"}, "No space left on device (os error 28)"},
           {{.file_size_limit = 100, .stdout_path = (dir / "report.txt").string()}, "File too large (os error 27)"},
       }) {
    for (const std::string file : {"mission.0.sbd", "bad.sbd"}) {
      const ProgramRun run = inspect({file}, sink.options);
      EXPECT_EQ(run.status, 2) << file;
      EXPECT_EQ(run.err, "sondrel-inspect: cannot write standard output: " + sink.error + "\n");
    }
  }
}

// Memory that runs out while the inspector works ends the run in its own
// words, as a job not done. Of ten thousand files named, none there, the
// list of names is what takes memory: the run is given a little less
// address space than it needs.
TEST_F(Inspect, RunningOutOfMemoryIsAJobNotDone) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  std::vector<std::string> files;
  for (int i = 0; i < 10000; ++i) files.push_back("missing-" + std::to_string(i));
  const auto done = [&](long limit) {
    const ProgramRun run = inspect(files, {.memory_limit = limit});
    return run.status == 1 && run.out.ends_with(
                                  "summary: 10000 files, 0 messages sound, 0 commands, 0 deprecated, "
                                  "0 refused\n");
  };
  // The least address space, to a page, in which the run does its job.
  long enough = 64L << 20;
  long short_of = 0;
  ASSERT_TRUE(done(enough));
  while (enough - short_of > 4096) {
    const long middle = (short_of + enough) / 2 / 4096 * 4096;
    (done(middle) ? enough : short_of) = middle;
  }
  const ProgramRun run = inspect(files, {.memory_limit = short_of});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.err, "sondrel-inspect: out of memory\n");
}

}  // namespace
