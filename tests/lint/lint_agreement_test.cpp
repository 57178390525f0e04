// The linter's verdict agrees with the checked road's: for every file, the
// real sondrel and the real sondrel-lint are run on the same bytes, and
// sondrel-lint reports an error exactly when sondrel ends with status 1;
// when sondrel writes SBD files, they are the messages the plan shows.
// The files are edge cases, then random mixtures of commands the float
// accepts, refuses, or accepts with a warning, lines the encoder refuses,
// comments, white space of every kind, line ends and stray bytes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_of_each_line.hpp"
#include "e2e.hpp"

namespace {

const std::vector<std::string> kFragments = {
    // accepted
    "MPS 2", "MIS 1 500", "mis 1 500", "PNB 1000", "SAP 600", "EEP 10", "ACC 12", "?", "??", "MSN 42 43",
    "MIS 1 500 junk", "PAL 1-0 900", "EEP 1FFFFFFFF 0", "MPS 2;MIS 1 500", "MPS  2",
    // refused by the interpreter
    "MIS 1 5000", "MPS", "XYZ", "MISS 1", "PAL - 1", "MPS 2;", ";MPS 2 x", "MPS 2; MIS 1 500", "MIS 1\r500", "ACA 0x4",
    "PNB 1G", "SGT 15 min", "MPS 2;;MPS 1", "MPS\t2", "\xEF\xBB\xBFMPS 2",
    "MIS 1\xC2\xA0"
    "500",
    "MPS 2\xE2\x80\x8B", "MPS \x1B", "MPS 2\x00junk",
    // accepted by the interpreter up to the carriage return, refused by sondrel
    "MPS 2\rMIS 1 500", "MPS 2;\rjunk", "MIS 1 500 \r;MPS 2",
    // accepted, but refused by the encoder
    "MIS 1 500 \xC2\xB0"
    "C",
    "MSN 42 43 \xC3\xA9",
    // comments, blank and odd lines
    "// comment", "! comment", "= comment", "; comment", "", "   ", "\t", "\xC2\xA0", "\r", "  // indented",
    "\t MPS 2 \t", "\xE3\x80\x80MPS 2\xE3\x80\x80"};

// Commands at the encoder's length limit: 263 bytes pass, 264 do not.
std::string long_command(std::size_t length) { return "MIS 1 500 " + std::string(length - 10, 'x'); }

std::string random_file(std::mt19937& random) {
  std::string text;
  const std::size_t lines = std::uniform_int_distribution<std::size_t>(0, 12)(random);
  for (std::size_t i = 0; i < lines; ++i) {
    const unsigned pick = std::uniform_int_distribution<unsigned>(0, 99)(random);
    if (pick < 85) {
      text += kFragments[std::uniform_int_distribution<std::size_t>(0, kFragments.size() - 1)(random)];
    } else if (pick < 90) {
      text += long_command(std::uniform_int_distribution<std::size_t>(262, 265)(random));
    } else {
      // A few random bytes, often not UTF-8.
      const std::size_t count = std::uniform_int_distribution<std::size_t>(1, 6)(random);
      for (std::size_t j = 0; j < count; ++j)
        text += static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
    }
    const unsigned end = std::uniform_int_distribution<unsigned>(0, 9)(random);
    if (i + 1 < lines || end < 7) text += end < 2 ? "\r\n" : "\n";
  }
  return text;
}

std::vector<std::string> edge_files() {
  std::vector<std::string> files = {"",
                                    "\n",
                                    "\r\n",
                                    "// only a comment\n",
                                    "   \n",
                                    "MPS 2",
                                    "MPS 2\r",
                                    "MPS 2\n\xFF",
                                    long_command(263),
                                    long_command(264),
                                    "\xEF\xBB\xBF",
                                    "MPS 2\rMIS 1 500\rARR 10\r",
                                    "MPS 2\r\r\n",
                                    std::string("\0", 1)};
  // Enough commands for several SBD messages, with the refused one last.
  std::string many;
  for (int i = 0; i < 60; ++i) many += "PTO 2 36000\n";
  files.push_back(many);
  files.push_back(many + "MPS 7\n");
  // Indented commands: the batches are cut by the trimmed commands' length.
  std::string indented;
  for (int i = 0; i < 60; ++i) indented += "    MIS 1 500\n";
  files.push_back(indented);
  // The encoder's error comes after twenty warnings on its line.
  std::string crowded = "MSN 42 43 ";
  for (int i = 0; i < 9; ++i) crowded += "\t\x01";
  files.push_back(crowded + "\xC3\xA9\n");
  return files;
}

// The plan's messages from the text form: for each, the lines of its
// commands and its size.
struct PlannedMessage {
  std::vector<std::size_t> lines;
  std::size_t bytes = 0;
};

std::vector<PlannedMessage> plan_of(const std::string& out) {
  std::vector<PlannedMessage> plan;
  const std::string mark = ": SBD message ";
  for (std::size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1)) {
    std::istringstream line(out.substr(out.find(": ", at + mark.size()) + 2, out.find('\n', at) - at));
    PlannedMessage message;
    std::string word;
    line >> word;  // "line" or "lines"
    while (line >> word) {
      if (word == "of") break;
      const bool last = word.back() != ',';
      if (!last) word.pop_back();
      if (last) {
        message.bytes = std::stoul(word);
        continue;
      }
      const std::size_t dash = word.find('-');
      const std::size_t first = std::stoul(word.substr(0, dash));
      const std::size_t end = dash == std::string::npos ? first : std::stoul(word.substr(dash + 1));
      for (std::size_t n = first; n <= end; ++n) message.lines.push_back(n);
    }
    plan.push_back(message);
  }
  return plan;
}

// Each SBD file sondrel wrote is the message the plan names: its size, and
// a payload that is the planned lines' commands joined by ';'.
void expect_plan_matches_files(const std::string& content, const std::string& lint_out, const TempDir& dir,
                               const std::string& label) {
  const std::vector<std::string> commands_by_line = command_of_each_line(content);
  const std::vector<PlannedMessage> plan = plan_of(lint_out);
  std::size_t written = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    written += entry.path().extension() == ".sbd";
  ASSERT_EQ(written, plan.size()) << label << "\n" << lint_out;
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const std::string message = read_file(dir / ("out." + std::to_string(i) + ".sbd"));
    EXPECT_EQ(message.size(), plan[i].bytes) << label << " message " << i;
    std::string payload;
    for (std::size_t line : plan[i].lines) payload += (payload.empty() ? "" : ";") + commands_by_line.at(line);
    EXPECT_EQ(message.substr(3, message.size() - 7), payload) << label << " message " << i;
  }
}

void expect_agreement(const std::string& content, const std::string& label) {
  TempDir dir;
  const auto file = dir / "commands.txt";
  write_file(file, content);
  const ProgramRun checked = sondrel({file.string(), (dir / "out").string()});
  const ProgramRun linted = sondrel_lint({"--plan", file.string()});
  ASSERT_TRUE(checked.status == 0 || checked.status == 1) << label << "\n" << checked.err;
  ASSERT_TRUE(linted.status == 0 || linted.status == 1) << label << "\n" << linted.err;
  EXPECT_EQ(linted.status, checked.status) << label << "\nsondrel: " << checked.err << "\nsondrel-lint:\n"
                                           << linted.out;
  // The interpreter's own report never reaches the linter's output.
  EXPECT_EQ(linted.out.find('\r'), std::string::npos) << label;
  if (checked.status == 0) expect_plan_matches_files(content, linted.out, dir, label);
}

std::string escaped(const std::string& content) {
  std::string out;
  for (unsigned char c : content) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

TEST(LintAgreement, EdgeCaseFiles) {
  for (const std::string& content : edge_files()) expect_agreement(content, escaped(content));
}

TEST(LintAgreement, RandomFiles) {
  // SONDREL_AGREEMENT_SEED replays or varies a run; SONDREL_AGREEMENT_FILES
  // runs more files.
  const char* seed_text = std::getenv("SONDREL_AGREEMENT_SEED");
  const char* count_text = std::getenv("SONDREL_AGREEMENT_FILES");
  const std::uint32_t seed =
      seed_text != nullptr ? static_cast<std::uint32_t>(std::strtoul(seed_text, nullptr, 10)) : 20261215u;
  const int files = count_text != nullptr ? std::atoi(count_text) : 100;
  std::mt19937 random(seed);
  for (int i = 0; i < files; ++i) {
    const std::string content = random_file(random);
    expect_agreement(content, "seed " + std::to_string(seed) + " file " + std::to_string(i) + ": " + escaped(content));
  }
}

}  // namespace
