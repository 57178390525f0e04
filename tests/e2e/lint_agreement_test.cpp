// The linter's verdict agrees with the checked road's: for every file, the
// real sondrel and the real sondrel-lint are run on the same bytes, and
// sondrel-lint reports an error exactly when sondrel ends with status 1.
// The files are edge cases, then random mixtures of commands the float
// accepts, refuses, or accepts with a warning, lines the encoder refuses,
// comments, white space of every kind, line ends and stray bytes.
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.hpp"

namespace {

const std::vector<std::string> kFragments = {
    // accepted
    "MPS 2", "MIS 1 500", "mis 1 500", "PNB 1000", "SAP 600", "EEP 10", "ACC 12", "?", "??", "MSN 42 43",
    "MIS 1 500 junk", "PAL 1-0 900", "EEP 1FFFFFFFF 0", "MPS 2;MIS 1 500", "MPS  2",
    // refused by the interpreter
    "MIS 1 5000", "MPS", "XYZ", "MISS 1", "PAL - 1", "MPS 2;", ";MPS 2 x", "MPS 2; MIS 1 500", "MIS 1\r500",
    "ACA 0x4", "PNB 1G", "SGT 15 min", "MPS 2;;MPS 1", "MPS\t2", "\xEF\xBB\xBFMPS 2", "MIS 1\xC2\xA0" "500",
    "MPS 2\xE2\x80\x8B", "MPS \x1B", "MPS 2\x00junk",
    // accepted by the interpreter up to the carriage return, refused by sondrel
    "MPS 2\rMIS 1 500", "MPS 2;\rjunk", "MIS 1 500 \r;MPS 2",
    // accepted, but refused by the encoder
    "MIS 1 500 \xC2\xB0" "C", "MSN 42 43 \xC3\xA9",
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
      for (std::size_t j = 0; j < count; ++j) text += static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
    }
    const unsigned end = std::uniform_int_distribution<unsigned>(0, 9)(random);
    if (i + 1 < lines || end < 7) text += end < 2 ? "\r\n" : "\n";
  }
  return text;
}

std::vector<std::string> edge_files() {
  std::vector<std::string> files = {"", "\n", "\r\n", "// only a comment\n", "   \n", "MPS 2", "MPS 2\r",
                                    "MPS 2\n\xFF", long_command(263), long_command(264), "\xEF\xBB\xBF",
                                    "MPS 2\rMIS 1 500\rARR 10\r", "MPS 2\r\r\n",
                                    std::string("\0", 1)};
  // Enough commands for several SBD messages, with the refused one last.
  std::string many;
  for (int i = 0; i < 60; ++i) many += "PTO 2 36000\n";
  files.push_back(many);
  files.push_back(many + "MPS 7\n");
  return files;
}

void expect_agreement(const std::string& content, const std::string& label) {
  TempDir dir;
  const auto file = dir / "commands.txt";
  write_file(file, content);
  const ProgramRun checked = sondrel({file.string(), (dir / "out").string()});
  const ProgramRun linted = sondrel_lint({file.string()});
  ASSERT_TRUE(checked.status == 0 || checked.status == 1) << label << "\n" << checked.err;
  ASSERT_TRUE(linted.status == 0 || linted.status == 1) << label << "\n" << linted.err;
  EXPECT_EQ(linted.status, checked.status) << label << "\nsondrel: " << checked.err << "\nsondrel-lint:\n" << linted.out;
  // The interpreter's own report never reaches the linter's output.
  EXPECT_EQ(linted.out.find('\r'), std::string::npos) << label;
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
  const std::uint32_t seed = seed_text != nullptr ? static_cast<std::uint32_t>(std::strtoul(seed_text, nullptr, 10)) : 20261215u;
  const int files = count_text != nullptr ? std::atoi(count_text) : 100;
  std::mt19937 random(seed);
  for (int i = 0; i < files; ++i) {
    const std::string content = random_file(random);
    expect_agreement(content, "seed " + std::to_string(seed) + " file " + std::to_string(i) + ": " + escaped(content));
  }
}

}  // namespace
