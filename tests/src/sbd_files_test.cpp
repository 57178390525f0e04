// Both roads end in SBD files: what is written, what is printed, and what
// a failure leaves behind.
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e.hpp"

namespace {

namespace fs = std::filesystem;

// The length is passed because the text contains a NUL, at which a plain literal would end. The
// two bytes after X hold the payload size, 0x000f = 15 for 5 + 1 + 9 bytes; with X before them and
// four bytes after the payload, a message is 7 bytes longer than its payload, here 22.
const std::string kTwoCommandMessage("X\x00\x0fMPS 2;MIS 1 500$=3>", 22);

// Holds a temporary folder that lasts for one test, so several runs in a test see the files left
// by earlier ones.
class SbdFiles : public testing::Test {
 protected:
  // Writes the content to cmds.txt, replacing that of an earlier call, and then starts the
  // program. The arguments are passed on untouched, so a test must name cmds.txt itself if it
  // wants that file read.
  ProgramRun run(const std::string& content, std::vector<std::string> args, RunOptions options = {}) {
    write_file(dir / "cmds.txt", content);
    // Running in the folder makes relative names in the arguments land there, and keeps the
    // temporary path out of the expected messages.
    if (options.cwd.empty()) options.cwd = dir.path();
    return sondrel(args, options);
  }
  TempDir dir;
};

TEST_F(SbdFiles, CheckedRoadEchoesWritesAndAnnounces) {
  // The local variable hides the method of the same name even in its own initialiser, hence
  // this->.
  const ProgramRun run = this->run("// plan\nMPS 2\nMIS 1 500\n", {"cmds.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The echo is a list with one byte string per message, in which unprintable bytes are escaped:
  // the NUL shows as \0 and the size byte as \x0f.
  EXPECT_EQ(run.out,
            "\r\nVerified MPS 2\n\r\nVerified MIS 1 500\n"
            "[b\"X\\0\\x0fMPS 2;MIS 1 500$=3>\"]\n"
            "new file created: cmds.txt.0.sbd\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(read_file(dir / "cmds.txt.0.sbd"), kTwoCommandMessage);
  EXPECT_FALSE(fs::exists(dir / "cmds.txt.1.sbd"));
}

TEST_F(SbdFiles, CreationLineNamesTheFileInBold) {
  RunOptions options;
  options.env = {{"CLICOLOR_FORCE", "1"}};
  const ProgramRun run = this->run("MPS 2\n", {"cmds.txt", "out"}, options);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.ends_with("new file created: \x1b[1mout.0.sbd\x1b[0m\n")) << run.out;
}

TEST_F(SbdFiles, OnlyCommentsWriteNoFile) {
  const ProgramRun checked = run("// nothing\n\n= here =\n", {"cmds.txt"});
  EXPECT_EQ(checked.status, 0);
  EXPECT_EQ(checked.out, "[]\n");
  // The "= here =" line is left out on this road, because -n would send it as a command.
  const ProgramRun unchecked = run("// nothing\n\n", {"-n", "cmds.txt"});
  EXPECT_EQ(unchecked.status, 0);
  EXPECT_EQ(unchecked.out, "No Syntax Checking.\nGenerating SBD from the input file.\n");
  // The one entry left in the folder is cmds.txt itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(SbdFiles, BothRoadsWriteTheSameBytesForCleanFiles) {
  // 30 commands of 9 bytes: 26 fit the first message, 4 the second.
  std::string content;
  for (int i = 0; i < 30; ++i) content += "MIS 1 500\n";
  const ProgramRun checked = run(content, {"cmds.txt", "checked"});
  ASSERT_EQ(checked.status, 0) << checked.err;
  const ProgramRun unchecked = run(content, {"cmds.txt", "unchecked", "-n"});
  ASSERT_EQ(unchecked.status, 0) << unchecked.err;
  EXPECT_EQ(unchecked.out, "No Syntax Checking.\nGenerating SBD from the input file.\n");
  for (const char* index : {"0", "1"}) {
    const std::string written = read_file(dir / (std::string("checked.") + index + ".sbd"));
    EXPECT_EQ(written, read_file(dir / (std::string("unchecked.") + index + ".sbd")));
  }
  // 26 commands with 25 separators make 26 * 10 - 1 = 259 bytes, plus 7 around them. A 27th
  // command would bring the message to 276 bytes, above the 270 it may have.
  EXPECT_EQ(read_file(dir / "checked.0.sbd").size(), 266u);
  EXPECT_EQ(read_file(dir / "checked.1.sbd").size(), 7u + 4 * 10 - 1);
  EXPECT_FALSE(fs::exists(dir / "checked.2.sbd"));
}

TEST_F(SbdFiles, UncheckedRoadSendsLinesAsTheyStand) {
  const ProgramRun run = this->run("= heading =\n  // sent\nMPS 2  \r\n/x\n", {"-n", "cmds.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Only the line end and the "/x" line are dropped; leading and trailing blanks and the heading
  // are sent. The payload is 11 + 1 + 9 + 1 + 7 = 29 bytes, which is 0x1d, and the message 36.
  EXPECT_EQ(read_file(dir / "cmds.txt.0.sbd"), std::string("X\x00\x1d= heading =;  // sent;MPS 2  $6?>", 36));
}

TEST_F(SbdFiles, EleventhMessageGoesToIndexTen) {
  std::string content;
  // Each line is 258 or 259 bytes long, so no two share a message and eleven lines give eleven
  // files, indices 0 to 10.
  for (int i = 0; i < 11; ++i) content += "PTO 2 " + std::to_string(i) + std::string(250, ' ') + "x\n";
  const ProgramRun run = this->run(content, {"-n", "cmds.txt", "big"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(dir / "big.10.sbd"));
  EXPECT_FALSE(fs::exists(dir / "big.11.sbd"));
  EXPECT_FALSE(fs::exists(dir / "big.010.sbd"));
}

TEST_F(SbdFiles, OverwritesWholeAndLeavesHigherIndicesAlone) {
  // Longer than the new message, so a file opened without truncation would keep a tail of z and
  // fail the comparison.
  write_file(dir / "out.0.sbd", std::string(1000, 'z'));
  write_file(dir / "out.1.sbd", "earlier run");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"cmds.txt", "out"}, std::vector<std::string>{"-n", "cmds.txt", "out"}}) {
    const ProgramRun run = this->run("MPS 2\nMIS 1 500\n", args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(dir / "out.0.sbd"), kTwoCommandMessage);
    EXPECT_EQ(read_file(dir / "out.1.sbd"), "earlier run");
  }
}

TEST_F(SbdFiles, NewFilesTakeTheDefaultPermissionsLessTheUmask) {
  // Under 000 only 0666 itself passes; 002 tells 0666 from 0664 and 0644.
  for (const auto& [mask, mode] : {std::pair<mode_t, mode_t>{000, 0666}, {002, 0664}, {027, 0640}}) {
    for (const std::string road : {"", "-n"}) {
      // The mode is set only when a file is created; one left from the previous round would keep
      // its old mode.
      fs::remove(dir / "out.0.sbd");
      // The umask belongs to the whole process, so it is put back right after the run, before an
      // assertion can leave the test.
      const mode_t previous = ::umask(mask);  // inherited by the program
      // The checked road gets -c as a harmless filler. An empty string would count as a third file
      // name and end in a usage error.
      const ProgramRun run = this->run("MPS 2\n", {"cmds.txt", "out", road == "-n" ? "-n" : "-c"});
      ::umask(previous);
      ASSERT_EQ(run.status, 0) << run.err;
      struct stat status{};
      ASSERT_EQ(::stat((dir / "out.0.sbd").c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 0777, mode) << "umask " << std::oct << mask << " " << road;
    }
  }
}

TEST_F(SbdFiles, EmptyOutputNameGivesHiddenFilesInTheWorkingDirectory) {
  // An empty name still counts as given: the prefix is empty and does not fall back to the input
  // name.
  const ProgramRun run = this->run("MPS 2\n", {"cmds.txt", ""});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.ends_with("new file created: .0.sbd\n"));
  EXPECT_TRUE(fs::exists(dir / ".0.sbd"));
}

TEST_F(SbdFiles, EncoderErrorsWriteNoFile) {
  struct Case {
    std::string content;
    std::vector<std::string> args;
    std::string error;
  };
  // One byte more than the 263 that fit a message, so the command cannot be sent even on its own.
  const std::string too_long = "MPS 2 " + std::string(258, '0') + "\n";  // 264 bytes, accepted by the interpreter
  // Bytes outside ASCII are harmless in a dropped comment and refused in a command, but invalid
  // UTF-8 fails even inside a comment. A byte order mark hides the "//" behind it, so that line
  // counts as a command.
  for (const Case& c : {
           Case{"MPS 2\nMIS 1 500 caf\xc3\xa9\n", {"cmds.txt"}, "invalid ascii"},
           Case{"MPS 2\n" + too_long, {"cmds.txt"}, "input too large"},
           Case{"MPS 2\n" + too_long, {"-n", "cmds.txt"}, "input too large, consider splitting into multiple files"},
           Case{"\xef\xbb\xbf// marked\nMPS 2\n", {"-n", "cmds.txt"}, "invalid ascii"},
           Case{"MPS 2\n// caf\xc3\xa9\nMIS 1 500 \xc3\xa9\n", {"-n", "cmds.txt"}, "invalid ascii"},
           Case{"MPS 2\n// \xff\n", {"-n", "cmds.txt"}, "stream did not contain valid UTF-8"},
       }) {
    const ProgramRun run = this->run(c.content, c.args);
    EXPECT_EQ(run.status, 1) << c.content;
    EXPECT_EQ(run.err, "Application error: " + c.error + "\n");
    // In the too-long cases "MPS 2" alone would fill a valid first message. That no file appears
    // shows that all messages are built before the first one is written.
    EXPECT_FALSE(fs::exists(dir / "cmds.txt.0.sbd"));
  }
}

TEST_F(SbdFiles, MissingOutputDirectory) {
  const ProgramRun checked = run("MPS 2\n", {"cmds.txt", "no/such/out"});
  EXPECT_EQ(checked.status, 101);
  EXPECT_EQ(checked.err, "Open failed: No such file or directory (os error 2): no/such/out.0.sbd\n");
  EXPECT_FALSE(checked.out.contains("new file created"));

  // The same failure is a fatal stop with status 101 on the checked road, but an ordinary
  // application error with status 1 under -n.
  const ProgramRun unchecked = run("MPS 2\n", {"-n", "cmds.txt", "no/such/out"});
  EXPECT_EQ(unchecked.status, 1);
  EXPECT_EQ(unchecked.err, "Application error: No such file or directory (os error 2): no/such/out.0.sbd\n");
}

TEST_F(SbdFiles, DirectoryInTheWayOfASecondFile) {
  std::string content;
  for (int i = 0; i < 30; ++i) content += "MIS 1 500\n";
  // The 30 commands need two messages, so the first file is written before the run meets this
  // directory.
  fs::create_directory(dir / "out.1.sbd");
  const ProgramRun checked = run(content, {"cmds.txt", "out"});
  EXPECT_EQ(checked.status, 101);
  EXPECT_EQ(checked.err, "Open failed: Is a directory (os error 21): out.1.sbd\n");
  EXPECT_TRUE(checked.out.ends_with("new file created: out.0.sbd\n"));
  EXPECT_EQ(read_file(dir / "out.0.sbd").size(), 266u);

  // Removed so that the size check below can only be met by a file that the second run wrote.
  fs::remove(dir / "out.0.sbd");
  const ProgramRun unchecked = run(content, {"-n", "cmds.txt", "out"});
  EXPECT_EQ(unchecked.status, 1);
  EXPECT_EQ(unchecked.err, "Application error: Is a directory (os error 21): out.1.sbd\n");
  EXPECT_EQ(read_file(dir / "out.0.sbd").size(), 266u);
}

TEST_F(SbdFiles, FullDiskStopsAtTheFileThatDoesNotFit) {
  // A 12-byte first message fits under the limit; the 265-byte second does not.
  const std::string content = "MPS 2\nMIS 1" + std::string(250, ' ') + "500\n";
  RunOptions options;
  // Lies between the two message sizes. The second command is 258 bytes long and, joined to "MPS
  // 2" by a separator, would need 264, one too many, so it starts a message of its own.
  options.file_size_limit = 100;
  const ProgramRun checked = run(content, {"cmds.txt", "out"}, options);
  EXPECT_EQ(checked.status, 101);
  EXPECT_EQ(checked.err, "Write failed: File too large (os error 27): out.1.sbd\n");
  EXPECT_TRUE(checked.out.ends_with("new file created: out.0.sbd\n")) << checked.out;
  EXPECT_EQ(read_file(dir / "out.0.sbd"), std::string("X\x00\x05MPS 2$9?>", 12));
  EXPECT_EQ(read_file(dir / "out.1.sbd").size(), 100u);  // left as far as it was written

  const ProgramRun unchecked = run(content, {"-n", "cmds.txt", "unchecked"}, options);
  EXPECT_EQ(unchecked.status, 1);
  EXPECT_EQ(unchecked.err, "Application error: File too large (os error 27): unchecked.1.sbd\n");
  EXPECT_EQ(read_file(dir / "unchecked.0.sbd"), std::string("X\x00\x05MPS 2$9?>", 12));
}

// A FIFO or a socket with an SBD file's name never holds the run: the open
// does not wait for a reader, and the run stops at that file as at any
// file that cannot be opened. The harness kills a run that still waits.
TEST_F(SbdFiles, AFifoOrSocketInTheWayIsRefusedWithoutWaiting) {
  // This is the system's answer when a FIFO without a reader is opened for writing without
  // waiting; the socket below gives the same one.
  const std::string no_reader = "No such device or address (os error 6): out.0.sbd";
  ASSERT_EQ(::mkfifo((dir / "out.0.sbd").c_str(), 0644), 0);
  ProgramRun checked = run("MPS 2\n", {"cmds.txt", "out"}, {.time_limit = 20});
  EXPECT_EQ(checked.status, 101);
  EXPECT_EQ(checked.err, "Open failed: " + no_reader + "\n");
  EXPECT_FALSE(checked.out.contains("new file created")) << checked.out;
  ProgramRun unchecked = run("MPS 2\n", {"-n", "cmds.txt", "out"}, {.time_limit = 20});
  EXPECT_EQ(unchecked.status, 1);
  EXPECT_EQ(unchecked.err, "Application error: " + no_reader + "\n");

  // With a reader the FIFO would take the message: it is refused as well.
  const int reader = ::open((dir / "out.0.sbd").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  checked = run("MPS 2\n", {"cmds.txt", "out"}, {.time_limit = 20});
  EXPECT_EQ(checked.status, 101);
  // No system error is quoted, because with a reader present the open itself would succeed; the
  // program refuses the FIFO by its type.
  EXPECT_EQ(checked.err, "Open failed: the output file is a FIFO: out.0.sbd\n");
  unchecked = run("MPS 2\n", {"-n", "cmds.txt", "out"}, {.time_limit = 20});
  EXPECT_EQ(unchecked.status, 1);
  EXPECT_EQ(unchecked.err, "Application error: the output file is a FIFO: out.0.sbd\n");
  char byte = 0;
  // With no writer left, a read gives 0 for end of file, so a positive count would mean that
  // message bytes had arrived.
  EXPECT_LE(::read(reader, &byte, 1), 0) << "a message went down the FIFO";
  ::close(reader);

  // The name must be free, since bind creates the socket file itself and fails on an existing
  // path.
  fs::remove(dir / "out.0.sbd");
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = (dir / "out.0.sbd").string();
  // Strictly less, so that at least one zero byte of the cleared address remains behind the path;
  // copy adds no terminator.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  checked = run("MPS 2\n", {"cmds.txt", "out"}, {.time_limit = 20});
  EXPECT_EQ(checked.status, 101);
  EXPECT_EQ(checked.err, "Open failed: " + no_reader + "\n");
  ::close(listener);
}

// Before the first SBD file is opened, every file the run would write is
// compared with the input: the same file under any name stops the run, and
// nothing is written.
TEST_F(SbdFiles, TheInputIsNeverOverwritten) {
  std::string two_messages;
  for (int i = 0; i < 30; ++i) two_messages += "MIS 1 500\n";
  struct Case {
    std::string input;  // the command file, named as an SBD file of the run
    std::string content;
    std::string link;  // another name for it, given as the SBD file; none when empty
    bool symbolic = false;
  };
  for (const Case& c : {
           Case{"plan.0.sbd", "MPS 2\n", ""},
           // The second file would be the input: not even the first is written.
           Case{"plan.1.sbd", two_messages, ""},
           Case{"cmds.txt", "MPS 2\n", "plan.0.sbd"},
           Case{"cmds.txt", "MPS 2\n", "plan.0.sbd", true},
       }) {
    for (const std::string road : {"", "-n"}) {
      // A fresh folder for each road, as the link from the previous round would make creating it
      // again fail.
      TempDir scratch;
      write_file(scratch / c.input, c.content);
      if (c.symbolic) {
        // A relative target is resolved from the folder of the link, so the bare name reaches the
        // input beside it. The hard link below takes full paths, because those are resolved from
        // the test's own working directory.
        fs::create_symlink(c.input, scratch / c.link);
      } else if (!c.link.empty()) {
        fs::create_hard_link(scratch / c.input, scratch / c.link);
      }
      // The report names the file the run was about to write, which is the link where there is
      // one, not the name given as input.
      const std::string clash = c.link.empty() ? c.input : c.link;
      std::vector<std::string> args{c.input, "plan"};
      if (!road.empty()) args.push_back(road);
      const ProgramRun run = sondrel(args, {.cwd = scratch.path()});
      if (road.empty()) {
        EXPECT_EQ(run.status, 101) << c.input << " " << c.link;
        EXPECT_EQ(run.err, "Open failed: the output file is the input file: " + clash + "\n");
        EXPECT_FALSE(run.out.contains("new file created")) << run.out;
      } else {
        EXPECT_EQ(run.status, 1) << c.input << " " << c.link;
        EXPECT_EQ(run.err, "Application error: the output file is the input file: " + clash + "\n");
      }
      EXPECT_EQ(read_file(scratch / c.input), c.content);
      // Only in the plan.1.sbd case is plan.0.sbd a file the run would have created; in the others
      // it is the input or a link to it and must exist.
      if (clash != "plan.0.sbd") {
        EXPECT_FALSE(fs::exists(scratch / "plan.0.sbd"));
      }
    }
  }
}

// Control characters in a file name are shown escaped, so that a name
// cannot forge a line or restyle the terminal; the file itself keeps its
// name.
TEST_F(SbdFiles, FileNamesAreShownWithControlCharactersEscaped) {
  // Printed raw, the line break would fake a second creation line and the escape sequence would
  // change how the terminal shows what follows.
  const std::string name = "x\nnew file created: y\x1b[8m";
  ProgramRun run = this->run("MPS 2\n", {"cmds.txt", name});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.ends_with("\nnew file created: x\\nnew file created: y\\x1b[8m.0.sbd\n")) << run.out;
  EXPECT_TRUE(fs::exists(dir / (name + ".0.sbd")));

  run = this->run("MPS 2\n", {"cmds.txt", "no\x1b[2J/out"});
  EXPECT_EQ(run.err, "Open failed: No such file or directory (os error 2): no\\x1b[2J/out.0.sbd\n");
  // A lone byte 0x9b is a control character too in 8-bit terminal codes, so it is escaped like the
  // ESC above.
  run = this->run("MPS 2\n", {"-n", "cmds.txt", "no\x9b/out"});
  EXPECT_EQ(run.err, "Application error: No such file or directory (os error 2): no\\x9b/out.0.sbd\n");
  for (const std::string road : {"-c", "-n"}) {
    run = this->run("", {road, "in\t\x7f.txt"});
    EXPECT_EQ(run.err, "failed to open file: No such file or directory (os error 2): in\\t\\x7f.txt\n");
  }
}

TEST_F(SbdFiles, MissingInputIsAFatalStopOnBothRoads) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"absent.txt"}, std::vector<std::string>{"-n", "absent.txt"}}) {
    // The call still writes an empty cmds.txt, but the arguments name another file. Unlike a
    // failed output file, a missing input ends with status 101 under -n as well.
    const ProgramRun run = this->run("", args);
    EXPECT_EQ(run.status, 101);
    EXPECT_EQ(run.err, "failed to open file: No such file or directory (os error 2): absent.txt\n");
  }
}

}  // namespace
