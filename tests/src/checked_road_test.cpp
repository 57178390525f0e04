#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "e2e.hpp"

namespace {

namespace fs = std::filesystem;

class CheckedRoad : public testing::Test {
 protected:
  ProgramRun check(const std::string& content, std::vector<std::string> extra = {}, RunOptions options = {}) {
    write_file(dir / "cmds.txt", content);
    std::vector<std::string> args{(dir / "cmds.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return sondrel(args, options);
  }
  TempDir dir;
};

TEST_F(CheckedRoad, VerifiesEachCommandAfterTheInterpretersReport) {
  const ProgramRun run = check("// plan\nMPS 2\r\n  mis 1 500  \nSAP 100\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("\r\nVerified MPS 2\n\r\nVerified mis 1 500\n\r\nVerified [DEPRECATED] SAP 100\n"))
      << run.out;
  EXPECT_EQ(run.err, "");
}

TEST_F(CheckedRoad, FirstInvalidCommandEndsTheRun) {
  const ProgramRun run = check("MPS 2\nMPS 3\nMIS 1 500\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "\r\nVerified MPS 2\nInvalid Parameter Value\r\n\r\n");
  EXPECT_EQ(run.err, "Application error: Invalid Command: MPS 3\n");
  EXPECT_FALSE(fs::exists(dir / "cmds.txt.0.sbd"));
}

TEST_F(CheckedRoad, RejectsWhatTheFloatRejects) {
  struct Case {
    std::string content;
    std::string interpreter_report;
    std::string command;
  };
  for (const Case& c : {
           Case{"   \n", "Command Not Found - Enter '?' for a command list\r\n\r\n", ""},
           Case{"  // remark\n", "Command Not Found - Enter '?' for a command list\r\n\r\n", "// remark"},
           Case{"ABCD 1\n", "Command Not Found - Enter '?' for a command list\r\n\r\n", "ABCD 1"},
           Case{"ICF 0\n", "Invalid Parameter Value\r\n\r\n", "ICF 0"},
           // The NUL stays in the command and is shown escaped.
           Case{std::string("MPS 9\0 ok\n", 10), "Invalid Parameter Value\r\n\r\n", "MPS 9\\0 ok"},
       }) {
    const ProgramRun run = check(c.content);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.interpreter_report);
    EXPECT_EQ(run.err, "Application error: Invalid Command: " + c.command + "\n");
  }
}

// The float splits a payload at every ";", so a command holding one is
// checked as the pieces the float will receive, each with its own report.
TEST_F(CheckedRoad, ChecksEachPieceOfACommandHoldingASemicolon) {
  struct Case {
    std::string command;
    std::string out;  // everything printed for the command
    int status;
  };
  const std::string not_found = "Command Not Found - Enter '?' for a command list\r\n\r\n";
  for (const Case& c : {
           Case{"MPS 2;MIS 1 500", "\r\n\r\nVerified MPS 2;MIS 1 500\n", 0},
           Case{"MPS 2;SAP 100", "\r\n\r\nVerified [DEPRECATED] MPS 2;SAP 100\n", 0},
           // The piece after the ";" is " dive to 500 dbar", which the float refuses.
           Case{"MIS 1 500 ; dive to 500 dbar", "\r\n" + not_found, 1},
           // An empty piece is an empty line to the interpreter: no command.
           Case{"MPS 2;", "\r\n" + not_found, 1},
           // The first refused piece ends the check; later pieces are not run,
           // so a deprecated one after it cannot make the command pass.
           Case{"MPS 3;MPS 2", "Invalid Parameter Value\r\n\r\n", 1},
           Case{"XYZ;SAP 1", not_found, 1},
       }) {
    fs::remove(dir / "cmds.txt.0.sbd");
    const ProgramRun run = check(c.command + "\n");
    EXPECT_EQ(run.status, c.status) << c.command;
    EXPECT_EQ(run.out.substr(0, c.out.size()), c.out) << c.command;
    EXPECT_EQ(run.err, c.status == 0 ? "" : "Application error: Invalid Command: " + c.command + "\n") << c.command;
    EXPECT_EQ(fs::exists(dir / "cmds.txt.0.sbd"), c.status == 0) << c.command;
  }
}

// The float stops reading a command at a carriage return and drops the
// rest, so a command that still holds one once its line end (LF, CR LF or a
// last CR) is taken off and its white space trimmed is refused, before the
// interpreter runs it. The unchecked road sends it as it stands.
TEST_F(CheckedRoad, RefusesACommandHoldingACarriageReturn) {
  struct Case {
    std::string content;
    std::string out;      // printed before the refusal
    std::string command;  // as the error shows it
  };
  for (const Case& c : {
           // CR-only line ends: the whole file is one line.
           Case{"MPS 2\rMIS 1 500\rARR 10\r", "", "MPS 2\\rMIS 1 500\\rARR 10"},
           Case{"MPS 2\nMIS 1\r500\r\n", "\r\nVerified MPS 2\n", "MIS 1\\r500"},
           // The piece after the ";" would be an empty line to the float.
           Case{"MPS 2;\rMIS 1 500\n", "", "MPS 2;\\rMIS 1 500"},
       }) {
    const ProgramRun run = check(c.content);
    EXPECT_EQ(run.status, 1) << c.command;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "Application error: Invalid Command: " + c.command + "\n");
    EXPECT_FALSE(fs::exists(dir / "cmds.txt.0.sbd")) << c.command;
  }

  // A CR before the line feed, a last CR and trailing CRs are no part of a command.
  const ProgramRun passed = check("MPS 2\r\r\nMIS 1 500 \r\r");
  EXPECT_EQ(passed.status, 0) << passed.err;
  EXPECT_TRUE(passed.out.starts_with("\r\nVerified MPS 2\n\r\nVerified MIS 1 500\n")) << passed.out;

  fs::remove(dir / "cmds.txt.0.sbd");
  const ProgramRun unchecked = check("MPS 2\rMIS 1 500\rARR 10\r", {"-n"});
  EXPECT_EQ(unchecked.status, 0) << unchecked.err;
  const std::string payload = "MPS 2\rMIS 1 500\rARR 10";
  const std::string message = read_file(dir / "cmds.txt.0.sbd");
  EXPECT_EQ(message.size(), payload.size() + 7);
  EXPECT_EQ(message.substr(3, payload.size()), payload);
}

// A verdict shows a command's control characters escaped, as the message
// echo does, so an escape sequence cannot hide the command's tail on a
// terminal; other characters, non-ASCII ones included, stay as typed.
TEST_F(CheckedRoad, ControlCharactersInCommandsAreShownNeverObeyed) {
  // ACC takes one trailing field of digits and ignores the rest of the line.
  ProgramRun run = check("ACC 1 \x1b[8mPNB 10000\x7f\x1b[0m\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("\r\nVerified ACC 1 \\x1b[8mPNB 10000\\x7f\\x1b[0m\n")) << run.out;
  EXPECT_EQ(read_file(dir / "cmds.txt.0.sbd").substr(3, 24), "ACC 1 \x1b[8mPNB 10000\x7f\x1b[0m");

  // A C1 control (U+009B, the one-character CSI) is escaped, U+00E9 is not;
  // the message cannot carry either.
  run = check(
      "ACC 1 \xc2\x9b"
      "2J \xc3\xa9\n");
  EXPECT_EQ(run.out, "\r\nVerified ACC 1 \\xc2\\x9b2J \xc3\xa9\n");
  EXPECT_EQ(run.err, "Application error: invalid ascii\n");

  run = check("MPS\x1b[2J 2\n", {"-c"}, {.env = {{"CLICOLOR_FORCE", "1"}}});
  EXPECT_EQ(run.err, "Application error: Invalid Command: \x1b[31mMPS\\x1b[2J 2\x1b[0m\n");
}

TEST_F(CheckedRoad, ColourShowsBareCommands) {
  const std::string content = "MPS 2\nSAP 100\nMPS 7\n";
  // Not a terminal and no CLICOLOR_FORCE: styling is off, the words go.
  ProgramRun run = check(content, {"-c"});
  EXPECT_EQ(run.out, "\r\nMPS 2\n\r\nSAP 100\nInvalid Parameter Value\r\n\r\n");
  EXPECT_EQ(run.err, "Application error: Invalid Command: MPS 7\n");

  run = check(content, {"-c"}, {.env = {{"CLICOLOR_FORCE", "1"}}});
  EXPECT_EQ(run.out, "\r\n\x1b[32mMPS 2\x1b[0m\n\r\n\x1b[33mSAP 100\x1b[0m\nInvalid Parameter Value\r\n\r\n");
  EXPECT_EQ(run.err, "Application error: Invalid Command: \x1b[31mMPS 7\x1b[0m\n");

  run = check(content, {"-c"}, {.env = {{"CLICOLOR_FORCE", "0"}, {"NO_COLOR", ""}}});
  EXPECT_EQ(run.out, "\r\nMPS 2\n\r\nSAP 100\nInvalid Parameter Value\r\n\r\n");
}

TEST_F(CheckedRoad, HelpListingsPassThrough) {
  const ProgramRun run = check("?\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with("Command List\r\n=============\r\nACA - Accelerometer"));
  EXPECT_NE(run.out.find("\r\n\r\nVerified ?\n"), std::string::npos);
}

TEST_F(CheckedRoad, FileErrors) {
  ProgramRun run = sondrel({"missing.txt"}, {.cwd = dir.path()});
  EXPECT_EQ(run.status, 101);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "failed to open file: No such file or directory (os error 2): missing.txt\n");

  run = sondrel({dir.path().string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Application error: Is a directory (os error 21)\n");

  // Not UTF-8, even inside a comment: rejected before any verdict.
  run = check("MPS 2\n// caf\xE9\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Application error: stream did not contain valid UTF-8\n");
}

TEST_F(CheckedRoad, GarbageGetsAVerdictNotACrash) {
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) % 128);
  EXPECT_EQ(check(garbage).status, 1);
  EXPECT_EQ(check(std::string(10'000'000, 'A') + "\n").status, 1);
  // The interpreter accepts it; only the message size refuses it.
  const ProgramRun blanks = check("MPS " + std::string(10'000'000, ' ') + "2\n");
  EXPECT_EQ(blanks.status, 1);
  EXPECT_TRUE(blanks.out.starts_with("\r\nVerified MPS ")) << blanks.out.substr(0, 20);
  EXPECT_EQ(blanks.err, "Application error: input too large\n");
}

}  // namespace
