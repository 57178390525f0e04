// Whole outputs of the lint engine for a table of command files, one per
// kind of diagnostic: tests/lint/cases/NAME.txt is linted as "NAME.txt"
// (with the plan for files whose name begins with "plan"), and its text
// form must equal NAME.out and its JSON form NAME.json, byte for byte.
// With SONDREL_UPDATE_LINT_CASES=1 the expected files are written instead,
// to be read over before they are committed.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue.hpp"
#include "json_output.hpp"
#include "whole_report.hpp"

namespace {

namespace fs = std::filesystem;
using namespace sondrel::lint;

const fs::path kCases = SONDREL_LINT_CASES_DIR;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<fs::path> case_files() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kCases)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::ranges::sort(files);
  return files;
}

TEST(LintCases, TextAndJsonAreExactlyAsExpected) {
  const bool update = std::getenv("SONDREL_UPDATE_LINT_CASES") != nullptr;
  const std::vector<fs::path> files = case_files();
  ASSERT_FALSE(files.empty());
  for (const fs::path& input : files) {
    SCOPED_TRACE(input.filename().string());
    const std::string name = input.filename().string();
    const std::string bytes = read_bytes(input);
    const LintOptions options{.plan = name.starts_with("plan"), .werror = false};
    const std::string text = text_report(name, bytes, options, false);
    const std::string json = json_report(name, bytes, options);
    fs::path out = input, json_path = input;
    out.replace_extension(".out");
    json_path.replace_extension(".json");
    if (update) {
      std::ofstream(out, std::ios::binary) << text;
      std::ofstream(json_path, std::ios::binary) << json;
      continue;
    }
    EXPECT_EQ(text, read_bytes(out));
    EXPECT_EQ(json, read_bytes(json_path));
  }
}

TEST(Catalogue, JsonGivesBoundsInDecimalAndInTheCommandsBase) {
  const CommandRow* pnb = find_command("pnb");
  ASSERT_NE(pnb, nullptr);
  EXPECT_EQ(catalogue_json(std::span(pnb, 1)),
            "{\n  \"commands\": [\n"
            "    {\"mnemonic\": \"PNB\", \"values\": 1, \"base\": 16, \"bounds\": [{\"minimum\": {\"value\": 0, "
            "\"text\": \"0\"}, \"maximum\": {\"value\": 10000, \"text\": \"2710\"}}],\n"
            "     \"range_check\": true, \"deprecated\": false, \"help_more\": false, \"help\": \"Minimum battery "
            "voltage (/100 V): value(0-10000)\"}\n  ]\n}\n");
  EXPECT_EQ(in_base(-200, 16), "-C8");
  EXPECT_EQ(in_base(INT32_MIN, 16), "-80000000");
}

TEST(LintCodes, EveryCodeIsListedInTheManualPage) {
  const std::string page = read_bytes(SONDREL_LINT_MAN_PAGE);
  for (std::size_t i = 0; i < kCodeCount; ++i) {
    std::string name(code_name(static_cast<Code>(i)));
    // roff writes a hyphen of a name as "\-".
    for (std::size_t at = name.find('-'); at != std::string::npos; at = name.find('-', at + 2)) name.replace(at, 1, "\\-");
    EXPECT_NE(page.find(name), std::string::npos) << code_name(static_cast<Code>(i));
  }
}

}  // namespace
