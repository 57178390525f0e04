// The shipped example command files: the accepting ones pass the checked
// road, and each file under examples/rejections/ is rejected the way its
// comment says.
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kExamples = SONDREL_EXAMPLES_DIR;

// The commands of a command file: lines without their line end, comment and
// empty lines dropped, blanks trimmed. The examples hold no other white
// space, so this is all of the file format they need.
std::vector<std::string> commands_of(const fs::path& file) {
  std::vector<std::string> commands;
  std::istringstream text(read_file(file));
  for (std::string line; std::getline(text, line);) {
    if (line.empty() || std::string_view("/!;=").find(line.front()) != std::string_view::npos) continue;
    const auto first = line.find_first_not_of(' ');
    commands.push_back(line.substr(first, line.find_last_not_of(' ') + 1 - first));
  }
  return commands;
}

// The bytes of an SBD message payload for all commands together, with
// their separators.
std::size_t payload_size(const std::vector<std::string>& commands) {
  std::size_t size = 0;
  for (const std::string& command : commands) size += command.size() + 1;
  return size - 1;
}

// What the checked road prints for accepted commands: the interpreter's
// CR LF, then the verdict line. The examples hold no deprecated command.
std::string verdicts(const std::vector<std::string>& commands) {
  std::string out;
  for (const std::string& command : commands) out += "\r\nVerified " + command + "\n";
  return out;
}

TEST(Examples, AcceptedFilesPassEveryCommand) {
  for (const char* name : {"mission.txt", "long_mission.txt"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::vector<std::string> commands = commands_of(kExamples / name);
    const ProgramRun run = sondrel({(kExamples / name).string(), (dir / name).string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out.starts_with(verdicts(commands))) << run.out;
  }
}

// The plans shipped as examples are models: not even a warning, so that
// nothing in them goes to the float other than as it reads (a heading line
// of "=" would be sent as a command by sondrel -n).
TEST(Examples, AcceptedFilesPassTheLinterWithWarningsAsErrors) {
  const ProgramRun run =
      sondrel_lint({"--werror", (kExamples / "mission.txt").string(), (kExamples / "long_mission.txt").string()});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "");
}

TEST(Examples, ShortMissionFitsOneMessageAndLongOneNeedsSeveral) {
  EXPECT_LE(payload_size(commands_of(kExamples / "mission.txt")), 262u);
  EXPECT_GT(payload_size(commands_of(kExamples / "long_mission.txt")), 263u);  // more than one message holds
}

struct Rejection {
  std::string out;  // verdicts of the commands before the rejected one, then the interpreter's report
  std::string err;
};

const std::string kNotFound = "Command Not Found - Enter '?' for a command list\r\n\r\n";
const std::string kInvalid = "Invalid Parameter Value\r\n\r\n";

// Every file under examples/rejections/ with what the checked road prints
// for it; all end with exit status 1 and write no SBD file.
const std::map<std::string, Rejection> kInterpreterRejections = {
    {"unknown_mnemonic.txt", {verdicts({"PFD 2 1000"}) + kNotFound, "Invalid Command: PTX 2 36000"}},
    {"long_mnemonic.txt", {verdicts({"MPS 2"}) + kNotFound, "Invalid Command: MISS 1 500"}},
    {"out_of_bounds.txt", {verdicts({"PFD 2 1000"}) + kInvalid, "Invalid Command: PFD 1 2500"}},
    {"hexadecimal_value.txt", {verdicts({"PNB 2710"}) + kInvalid, "Invalid Command: PNB 10000"}},
    {"malformed_value.txt", {kInvalid, "Invalid Command: PTO 2 36,000"}},
    {"missing_parameter.txt", {verdicts({"MPS 2"}) + kInvalid, "Invalid Command: DTD 2"}},
    {"trailing_word.txt", {kInvalid, "Invalid Command: SGT 15 min"}},
    {"tab_separator.txt", {kNotFound, "Invalid Command: MPS\\t2"}},
    {"indented_comment.txt", {verdicts({"MPS 2"}) + kNotFound, "Invalid Command: // then descend"}},
    {"blank_command.txt", {verdicts({"MPS 2"}) + kNotFound, "Invalid Command: "}},
    {"not_utf8.txt", {"", "stream did not contain valid UTF-8"}},
};

// Files whose commands all pass the interpreter and are refused when they
// are packed into SBD messages, with the error text.
const std::map<std::string, std::string> kPackingRejections = {
    {"not_ascii.txt", "invalid ascii"},
    {"too_large.txt", "input too large"},
};

void expect_rejected(const std::string& name, const Rejection& expected) {
  SCOPED_TRACE(name);
  TempDir dir;
  const ProgramRun run = sondrel({(kExamples / "rejections" / name).string(), (dir / "out").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, expected.out);
  EXPECT_EQ(run.err, "Application error: " + expected.err + "\n");
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(Examples, EachRejectionFileIsRejectedByTheInterpreter) {
  for (const auto& [name, expected] : kInterpreterRejections) expect_rejected(name, expected);
}

TEST(Examples, EachRejectionFileIsRejectedWhenPacked) {
  for (const auto& [name, error] : kPackingRejections) {
    expect_rejected(name, {verdicts(commands_of(kExamples / "rejections" / name)), error});
  }
}

TEST(Examples, AcceptedFilesWriteOneFilePerMessage) {
  for (const auto& [name, messages] : {std::pair{"mission.txt", 1}, std::pair{"long_mission.txt", 3}}) {
    SCOPED_TRACE(name);
    TempDir dir;
    const ProgramRun run = sondrel({(kExamples / name).string(), (dir / name).string()});
    EXPECT_EQ(run.status, 0);
    for (int i = 0; i < messages; ++i) {
      const fs::path file = dir / (std::string(name) + "." + std::to_string(i) + ".sbd");
      EXPECT_TRUE(fs::exists(file)) << file;
      EXPECT_NE(run.out.find("new file created: " + file.string() + "\n"), std::string::npos) << run.out;
    }
    EXPECT_FALSE(fs::exists(dir / (std::string(name) + "." + std::to_string(messages) + ".sbd")));
  }
}

TEST(Examples, EveryRejectionFileHasItsExpectation) {
  for (const fs::directory_entry& entry : fs::directory_iterator(kExamples / "rejections")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(kInterpreterRejections.contains(name) || kPackingRejections.contains(name)) << name;
  }
}

}  // namespace
