#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture_stdout.hpp"

extern "C" {
#include "cli.h"
#include "parser_table.h"
}

namespace {

constexpr int32_t kNone = CLI_PARAM_NONE;
const std::string kInvalid = "Invalid Parameter Value\r\n\r\n";
const std::string kNotFound = "Command Not Found - Enter '?' for a command list\r\n\r\n";

struct Result {
  status_t status;
  std::string output;
  const char* routine;
  std::vector<int32_t> params;
};

Result process(const std::string& line) {
  last_call = {};
  Result result{};
  // The line as the caller hands it over: its bytes, then one NUL.
  std::vector<uint8_t> bytes(line.begin(), line.end());
  bytes.push_back(0);
  result.output = captured_stdout([&] { result.status = cli_Process_Command(bytes.data()); });
  result.routine = last_call.routine;
  if (result.routine != nullptr) {
    result.params.assign(last_call.params.input_params,
                         last_call.params.input_params + last_call.params.num_of_in_params);
  }
  return result;
}

struct RunsCase {
  std::string line;
  std::string routine;
  std::vector<int32_t> params;
};

class Runs : public testing::TestWithParam<RunsCase> {};

TEST_P(Runs, CallsTheRoutineWithTheConvertedParameters) {
  const RunsCase& c = GetParam();
  const Result result = process(c.line);
  ASSERT_NE(result.routine, nullptr) << result.output;
  EXPECT_EQ(result.routine, c.routine);
  EXPECT_EQ(result.params, c.params);
  EXPECT_EQ(result.output, "\r\n");
  EXPECT_EQ(result.status, STATUS_OK);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Runs,
    testing::Values(RunsCase{"DTD 1 3000", "dtd", {1, 3000}}, RunsCase{"dtd 1 3000", "dtd", {1, 3000}},
                    RunsCase{"DTD 1 3000   ", "dtd", {1, 3000}}, RunsCase{"DTD  1   3000", "dtd", {1, 3000}},
                    RunsCase{"DTD 1 3000 junk", "dtd", {1, 3000}}, RunsCase{"ACF 64 a", "acf", {100, 10}},
                    RunsCase{"ACF 5 6 zz", "acf", {5, 6}}, RunsCase{"ACA 4", "aca", {4}},
                    RunsCase{"ACA 16", "aca", {16}}, RunsCase{"ACA 4 99", "aca", {4}}, RunsCase{"ACC", "acc", {}},
                    RunsCase{"ACC 12", "acc", {}}, RunsCase{"ACC   ", "acc", {}},
                    RunsCase{"EEP 10", "eep", {16, kNone}}, RunsCase{"EEP 10 \r", "eep", {16, kNone}},
                    RunsCase{"EEP FFFFFFFF 1", "eep", {-1, 1}}, RunsCase{"eep ffffffff 1", "eep", {-1, 1}},
                    RunsCase{"WCS 5", "wcs", {5, kNone}}, RunsCase{"WCS 41 -2147483648", "wcs", {41, INT32_MIN}},
                    RunsCase{"WCS 0 2147483647", "wcs", {0, INT32_MAX}}, RunsCase{"SDC -20 1", "sdc", {-20, 1}},
                    RunsCase{"SDC 2-0 1", "sdc", {-20, 1}}, RunsCase{"SDC -0 1", "sdc", {0, 1}},
                    RunsCase{"SDC 1-0 1", "sdc", {-10, 1}}, RunsCase{"SDC -1-0 1", "sdc", {-10, 1}},
                    RunsCase{"RE", "re", {kNone}}, RunsCase{"RE 5", "re", {5}}, RunsCase{"RE\r", "re", {kNone}},
                    // Values beyond 32 bits keep their low 32 bits: 2^32 + 1 is 1.
                    RunsCase{"WCS 4294967297 7", "wcs", {1, 7}}, RunsCase{"EEP 1FFFFFFFF 0", "eep", {-1, 0}},
                    // The empty second field is CLI_PARAM_NONE, which WCS's full range admits.
                    RunsCase{"WCS 5   ", "wcs", {5, kNone}}, RunsCase{"ACA 4\r", "aca", {4}},
                    RunsCase{"DTD 1 3000\r", "dtd", {1, 3000}}));

struct RejectedCase {
  std::string line;
  const std::string& output;
};

class Rejected : public testing::TestWithParam<RejectedCase> {};

TEST_P(Rejected, ReportsAndRunsNothing) {
  const RejectedCase& c = GetParam();
  const Result result = process(c.line);
  EXPECT_EQ(result.output, c.output);
  EXPECT_EQ(result.status, STATUS_ERROR);
  EXPECT_EQ(result.routine, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Rejected,
    testing::Values(
        RejectedCase{"DTD 1 3001", kInvalid}, RejectedCase{"DTD 1", kInvalid}, RejectedCase{"DTD 1\r", kInvalid},
        RejectedCase{"ACF 100 1", kInvalid}, RejectedCase{"ACF 5 zz", kInvalid}, RejectedCase{"ACA 17", kInvalid},
        RejectedCase{"ACA 1", kInvalid}, RejectedCase{"ACA 0x4", kInvalid}, RejectedCase{"ACA 4 x", kInvalid},
        RejectedCase{"ACA", kInvalid}, RejectedCase{"ACA\r", kInvalid}, RejectedCase{"ACA +4", kInvalid},
        RejectedCase{"ACC zz", kInvalid}, RejectedCase{"EEP 10\r", kInvalid}, RejectedCase{"WCS 5\r", kInvalid},
        RejectedCase{"SDC - 1", kInvalid}, RejectedCase{"SDC 2- 1", kInvalid}, RejectedCase{"SDC --2 1", kInvalid},
        RejectedCase{"SDC 20 -1", kInvalid}, RejectedCase{"ACA 4\t", kInvalid}, RejectedCase{"ACA A", kInvalid},
        RejectedCase{" ACA 4", kNotFound}, RejectedCase{"ACA4", kNotFound}, RejectedCase{"ABCD", kNotFound},
        RejectedCase{"ACA\t4", kNotFound}, RejectedCase{"?5", kNotFound}, RejectedCase{"???", kNotFound},
        RejectedCase{"", kNotFound}, RejectedCase{"ZZZ", kNotFound}, RejectedCase{"AC", kNotFound},
        RejectedCase{"ACAB 4", kNotFound}));

TEST(EmptyLine, IsAcceptedWithABareLineEnd) {
  for (const std::string line : {"\r", "\n", "\rACA 4"}) {
    const Result result = process(line);
    EXPECT_EQ(result.output, "\r\n");
    EXPECT_EQ(result.status, STATUS_OK);
    EXPECT_EQ(result.routine, nullptr);
  }
}

TEST(Listings, QuestionMarkListsRowsWithoutHelpMore) {
  const std::string expected =
      "Command List\r\n=============\r\n"
      "ACA - aca\r\nACC - acc\r\nACF - acf\r\nEEP - eep\r\nRE - re\r\nSDC - sdc\r\nWCS - wcs\r\n\r\n";
  for (const std::string line : {"?", "? 5", "? zz"}) {
    const Result result = process(line);
    EXPECT_EQ(result.output, expected);
    EXPECT_EQ(result.status, STATUS_OK);
  }
}

TEST(Listings, DoubleQuestionMarkListsEveryRow) {
  const Result result = process("??");
  EXPECT_EQ(result.output,
            "More Command List\r\n=================\r\n"
            "ACA - aca\r\nACC - acc\r\nACF - acf\r\nDTD - dtd\r\nEEP - eep\r\nRE - re\r\nSDC - sdc\r\nWCS - wcs\r\n"
            "DEP - deprecated\r\nTMO - times out\r\nOUT - hex output\r\nOUD - dec output\r\n\r\n");
  EXPECT_EQ(result.status, STATUS_OK);
}

TEST(Routines, DeprecatedStatusPassesThrough) {
  const Result result = process("DEP");
  EXPECT_EQ(result.output, "\r\n");
  EXPECT_EQ(result.status, STATUS_COMMAND_DEPRECATED);
}

TEST(Routines, FailureIsReportedAsError) {
  const Result result = process("TMO");
  EXPECT_EQ(result.output, "Error Executing Command\r\n\r\n");
  EXPECT_EQ(result.status, STATUS_ERROR);
}

TEST(Routines, OutputValuesAreWrittenInTheRowsBase) {
  struct Case {
    std::string line;
    uint8_t count;
    int32_t values[2];
    std::string output;
  };
  for (const Case& c : {Case{"OUT", 1, {-1, 0}, "0xFFFFFFFF\r\n\r\n"},
                        Case{"OUT", 2, {5, 255}, "0x00000005\r\n0x000000FF\r\n\r\n"},
                        Case{"OUD", 2, {5, -7}, "5\r\n-7\r\n\r\n"}, Case{"OUD", 3, {5, -7}, "\r\n"}}) {
    out_count = c.count;
    out_values[0] = c.values[0];
    out_values[1] = c.values[1];
    const Result result = process(c.line);
    EXPECT_EQ(result.output, c.output) << c.line << " count " << int{c.count};
    EXPECT_EQ(result.status, STATUS_OK);
    // Output values start at 0 for every call, and the count is cleared
    // after they are written, so a routine that sets nothing writes nothing.
    EXPECT_EQ(last_call.params.output_params[0], 0);
    out_count = 0;
    EXPECT_EQ(process("OUD").output, "\r\n");
  }
}

TEST(LongLines, EndSafelyAtTheTerminator) {
  const std::string digits(70000, '1');
  const std::string blanks(70000, ' ');
  EXPECT_EQ(process("ACA " + digits).output, kInvalid);
  EXPECT_EQ(process("EEP " + digits + " 0").status, STATUS_OK);
  EXPECT_EQ(process("ACA" + blanks + "4").params, std::vector<int32_t>{4});
  EXPECT_EQ(process("DTD 1" + blanks + "2" + blanks).params, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(process("ACA 4" + blanks).params, std::vector<int32_t>{4});
}

TEST(Parsing, StopsAtTheFirstNul) {
  const std::string line("ACA 4\0junk", 10);
  EXPECT_EQ(process(line).params, std::vector<int32_t>{4});
}

}  // namespace
