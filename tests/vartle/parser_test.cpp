/*
 * Feeds single lines to cli_Process_Command and checks four results: the returned status, the
 * printed text, the routine that ran with its parameters, and the parse record. The process helper
 * clears last_call, captures the output and gathers these into a Result, on which the
 * parameterized suites and the single tests build. The routines and rows come from the parser
 * table, so expected ranges, number bases and listings follow its entries. The parser keeps one
 * record that each line replaces, so it has to be read before the next line is processed.
 */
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
  cli_parse_kind_t record_kind;  // the kind the parse record holds after the line
};

// Clearing last_call first makes a null routine in the result mean that this line ran none, rather
// than showing the call of an earlier line.
Result process(const std::string& line) {
  last_call = {};
  Result result{};
  // The line as the caller hands it over: its bytes, then one NUL.
  std::vector<uint8_t> bytes(line.begin(), line.end());
  bytes.push_back(0);
  result.output = captured_stdout([&] { result.status = cli_Process_Command(bytes.data()); });
  cli_parse_record_t record;
  cli_Parse_Record_Get(&record);
  result.record_kind = record.kind;
  result.routine = last_call.routine;
  if (result.routine != nullptr) {
    // Only the parameters the row takes are copied. For "ACC 12" the count is 0 and the vector
    // stays empty, although the parser did read the 12.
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
  // This has to stop the test, because the next check compares the pointer with a std::string and
  // must not get a null one.
  ASSERT_NE(result.routine, nullptr) << result.output;
  EXPECT_EQ(result.routine, c.routine);
  EXPECT_EQ(result.params, c.params);
  // The recording routines print nothing, so a successful line leaves just the closing line end.
  EXPECT_EQ(result.output, "\r\n");
  EXPECT_EQ(result.status, STATUS_OK);
  EXPECT_EQ(result.record_kind, CLI_PARSE_ACCEPTED);
}

// Rows without the decimal flag read hexadecimal: "ACF 64 a" gives 100 and 10, and 100 is the
// upper bound. A minus sign may stand before any digit and makes the whole value negative, so
// "2-0" is -20, and a second one does not turn it back, so "-1-0" is -10. "EEP 10" passes
// CLI_PARAM_NONE for the absent second value because that row has no range check. Fields beyond
// those a row takes are not passed on, as the 99 in "ACA 4 99".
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

// The output is a reference because the test tells the two reports apart by address. A case must
// therefore name kInvalid or kNotFound itself; a copy with equal text would be taken for an
// invalid parameter.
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
  // The record names a refusal of the kind the report gives.
  if (&c.output == &kNotFound) {
    // The range check relies on the order of the enumerators: the kinds for an unusable or unknown
    // mnemonic must stay together between these two.
    EXPECT_TRUE(result.record_kind >= CLI_PARSE_NO_MNEMONIC && result.record_kind <= CLI_PARSE_NO_SUCH_COMMAND)
        << result.record_kind;
  } else {
    // Likewise, the kinds for a bad value must stay together between these two.
    EXPECT_TRUE(result.record_kind >= CLI_PARSE_NOT_A_DIGIT && result.record_kind <= CLI_PARSE_LINE_ENDS_EARLY)
        << result.record_kind;
  }
}

// Several cases sit just outside a bound: 17 for ACA's 2 to 16, 3001 for DTD's 3000. "ACF 100 1"
// fails because 100 is hexadecimal there, 256 against a limit of 100. A field the row does not
// take must still be a number when it is read, so "ACC zz" and "ACA 4 x" are refused. Only a blank
// separates fields, so a tab spoils the value or the mnemonic. "EEP 10\r" fails where "EEP 10 \r"
// runs, since the blank before the line end makes an empty second field.
INSTANTIATE_TEST_SUITE_P(Lines, Rejected,
                         testing::Values(RejectedCase{"DTD 1 3001", kInvalid}, RejectedCase{"DTD 1", kInvalid},
                                         RejectedCase{"DTD 1\r", kInvalid}, RejectedCase{"ACF 100 1", kInvalid},
                                         RejectedCase{"ACF 5 zz", kInvalid}, RejectedCase{"ACA 17", kInvalid},
                                         RejectedCase{"ACA 1", kInvalid}, RejectedCase{"ACA 0x4", kInvalid},
                                         RejectedCase{"ACA 4 x", kInvalid}, RejectedCase{"ACA", kInvalid},
                                         RejectedCase{"ACA\r", kInvalid}, RejectedCase{"ACA +4", kInvalid},
                                         RejectedCase{"ACC zz", kInvalid}, RejectedCase{"EEP 10\r", kInvalid},
                                         RejectedCase{"WCS 5\r", kInvalid}, RejectedCase{"SDC - 1", kInvalid},
                                         RejectedCase{"SDC 2- 1", kInvalid}, RejectedCase{"SDC --2 1", kInvalid},
                                         RejectedCase{"SDC 20 -1", kInvalid}, RejectedCase{"ACA 4\t", kInvalid},
                                         RejectedCase{"ACA A", kInvalid}, RejectedCase{" ACA 4", kNotFound},
                                         RejectedCase{"ACA4", kNotFound}, RejectedCase{"ABCD", kNotFound},
                                         RejectedCase{"ACA\t4", kNotFound}, RejectedCase{"?5", kNotFound},
                                         RejectedCase{"???", kNotFound}, RejectedCase{"", kNotFound},
                                         RejectedCase{"ZZZ", kNotFound}, RejectedCase{"AC", kNotFound},
                                         RejectedCase{"ACAB 4", kNotFound}));

// A carriage return or line feed in first place ends the line, so the command after it in the
// third case is not run. A line with no characters at all is different: it is reported as not
// found.
TEST(EmptyLine, IsAcceptedWithABareLineEnd) {
  for (const std::string line : {"\r", "\n", "\rACA 4"}) {
    const Result result = process(line);
    EXPECT_EQ(result.output, "\r\n");
    EXPECT_EQ(result.status, STATUS_OK);
    EXPECT_EQ(result.routine, nullptr);
  }
}

// DTD is absent because it carries the help-more flag beside its decimal flag. Text after the
// question mark and a blank is ignored, even when it is no number.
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

// The rows appear in table order, whatever their flags, and the closing NULL row prints nothing.
TEST(Listings, DoubleQuestionMarkListsEveryRow) {
  const Result result = process("??");
  EXPECT_EQ(result.output,
            "More Command List\r\n=================\r\n"
            "ACA - aca\r\nACC - acc\r\nACF - acf\r\nDTD - dtd\r\nEEP - eep\r\nRE - re\r\nSDC - sdc\r\nWCS - wcs\r\n"
            "DEP - deprecated\r\nTMO - times out\r\nOUT - hex output\r\nOUD - dec output\r\n\r\n");
  EXPECT_EQ(result.status, STATUS_OK);
}

// A deprecated command counts as having run: no error text appears and the caller gets the
// routine's own status.
TEST(Routines, DeprecatedStatusPassesThrough) {
  const Result result = process("DEP");
  EXPECT_EQ(result.output, "\r\n");
  EXPECT_EQ(result.status, STATUS_COMMAND_DEPRECATED);
}

// The routine returns STATUS_ERROR_TIMEOUT, but the caller sees the general error. The original
// status remains in the parse record, which the Record suite checks.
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
  // OUT prints eight hexadecimal digits, so -1 becomes 0xFFFFFFFF; OUD prints signed decimal. A
  // count of 3 exceeds the two value slots, and then no value is written, not even the first two.
  for (const Case& c :
       {Case{"OUT", 1, {-1, 0}, "0xFFFFFFFF\r\n\r\n"}, Case{"OUT", 2, {5, 255}, "0x00000005\r\n0x000000FF\r\n\r\n"},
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
    // With the count back at 0, a second call must print no value left from the first. It also
    // leaves the shared count clear for later tests.
    out_count = 0;
    EXPECT_EQ(process("OUD").output, "\r\n");
  }
}

// 70000 is above 65535, so an offset or length held in 16 bits would wrap within these lines. The
// long EEP value is accepted because the row has no range check, and its low 32 bits are
// 0x11111111.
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
  // The length is given because construction from a plain literal would stop at the NUL: five
  // characters, the NUL and four more make 10.
  const std::string line("ACA 4\0junk", 10);
  EXPECT_EQ(process(line).params, std::vector<int32_t>{4});
}

}  // namespace

namespace {

// The parse record: what the parser found, read after each line. Offsets
// count bytes from the line's first character.
struct RecordCase {
  std::string line;
  cli_parse_kind_t kind;
  cli_field_t field;
  uint32_t position;
  uint16_t row;  // CLI_ROW_NONE before a row was found
  // Counts fields read, not parameters passed: "ACC" has 1 although its routine takes none. A
  // value refused by its range is included, one with a bad digit is not.
  uint8_t fields_read;
  uint32_t stop;  // CLI_OFFSET_NONE unless accepted
};

// Row numbers in the parser table, to be changed together with its order. RE, row 5, has no case
// here.
constexpr uint16_t kAca = 0, kAcc = 1, kAcf = 2, kDtd = 3, kEep = 4, kSdc = 6, kWcs = 7, kDep = 8, kTmo = 9;
constexpr uint16_t kNoRow = CLI_ROW_NONE;
constexpr uint32_t kNoStop = CLI_OFFSET_NONE;

class Record : public testing::TestWithParam<RecordCase> {};

TEST_P(Record, SaysWhatTheParserFound) {
  const RecordCase& c = GetParam();
  const Result result = process(c.line);
  cli_parse_record_t record;
  cli_Parse_Record_Get(&record);
  EXPECT_EQ(record.kind, c.kind);
  EXPECT_EQ(record.field, c.field);
  EXPECT_EQ(record.position, c.position);
  EXPECT_EQ(record.row, c.row);
  EXPECT_EQ(record.fields_read, c.fields_read);
  EXPECT_EQ(record.stop, c.stop);
  // A failed routine is the one case where the record and the caller disagree: the record keeps
  // the routine's status, the caller gets STATUS_ERROR.
  EXPECT_EQ(record.status, c.kind == CLI_PARSE_ROUTINE_FAILED ? STATUS_ERROR_TIMEOUT : result.status);
}

// The stop offset lies past the fields the row takes and the blanks after them: 6 in "ACA 4 99",
// where the 99 begins. The failed TMO line has one too, as its parsing was complete. For a bad
// character the position is that character, so "ACA 0x4" gives 5, the x; for a value out of range
// it is the start of the field, so "DTD 1 3001" gives 6. "DTD 1" reads an empty second field and
// counts 2, while the carriage return in "DTD 1\r" ends the line before that field and leaves 1.
INSTANTIATE_TEST_SUITE_P(
    Lines, Record,
    testing::Values(RecordCase{"DTD 1 3000", CLI_PARSE_ACCEPTED, CLI_FIELD_LINE, 0, kDtd, 2, 10},
                    RecordCase{"DTD 1 3000 junk", CLI_PARSE_ACCEPTED, CLI_FIELD_LINE, 0, kDtd, 2, 11},
                    RecordCase{"DTD 1 3000\r", CLI_PARSE_ACCEPTED, CLI_FIELD_LINE, 0, kDtd, 2, 10},
                    RecordCase{"ACA 4 99", CLI_PARSE_ACCEPTED, CLI_FIELD_LINE, 0, kAca, 2, 6},
                    RecordCase{"ACC", CLI_PARSE_ACCEPTED, CLI_FIELD_LINE, 0, kAcc, 1, 3},
                    RecordCase{"ACC 12", CLI_PARSE_ACCEPTED, CLI_FIELD_LINE, 0, kAcc, 1, 4},
                    RecordCase{"EEP 10 \r", CLI_PARSE_ACCEPTED, CLI_FIELD_LINE, 0, kEep, 2, 7},
                    RecordCase{"DEP", CLI_PARSE_ACCEPTED, CLI_FIELD_LINE, 0, kDep, 1, 3},
                    RecordCase{"\rACA 4", CLI_PARSE_EMPTY_LINE, CLI_FIELD_LINE, 0, kNoRow, 0, kNoStop},
                    RecordCase{"? 5", CLI_PARSE_HELP, CLI_FIELD_MNEMONIC, 0, kNoRow, 0, kNoStop},
                    RecordCase{"??", CLI_PARSE_HELP_MORE, CLI_FIELD_MNEMONIC, 0, kNoRow, 0, kNoStop},
                    RecordCase{"", CLI_PARSE_NO_MNEMONIC, CLI_FIELD_MNEMONIC, 0, kNoRow, 0, kNoStop},
                    RecordCase{" ACA 4", CLI_PARSE_NO_MNEMONIC, CLI_FIELD_MNEMONIC, 0, kNoRow, 0, kNoStop},
                    RecordCase{"ACAB 4", CLI_PARSE_MNEMONIC_TOO_LONG, CLI_FIELD_MNEMONIC, 3, kNoRow, 0, kNoStop},
                    RecordCase{"???", CLI_PARSE_NO_SUCH_COMMAND, CLI_FIELD_MNEMONIC, 0, kNoRow, 0, kNoStop},
                    RecordCase{"ZZZ 1", CLI_PARSE_NO_SUCH_COMMAND, CLI_FIELD_MNEMONIC, 0, kNoRow, 0, kNoStop},
                    RecordCase{"ACF 5 zz", CLI_PARSE_NOT_A_DIGIT, CLI_FIELD_SECOND_VALUE, 6, kAcf, 1, kNoStop},
                    RecordCase{"ACA 0x4", CLI_PARSE_NOT_A_DIGIT, CLI_FIELD_FIRST_VALUE, 5, kAca, 0, kNoStop},
                    RecordCase{"ACA 4 x", CLI_PARSE_NOT_A_DIGIT, CLI_FIELD_SECOND_VALUE, 6, kAca, 1, kNoStop},
                    RecordCase{"SDC 2- 1", CLI_PARSE_SIGN_WITHOUT_DIGIT, CLI_FIELD_FIRST_VALUE, 5, kSdc, 0, kNoStop},
                    RecordCase{"SDC --2 1", CLI_PARSE_NOT_A_DIGIT, CLI_FIELD_FIRST_VALUE, 5, kSdc, 0, kNoStop},
                    RecordCase{"ACA 1", CLI_PARSE_BELOW_MIN, CLI_FIELD_FIRST_VALUE, 4, kAca, 1, kNoStop},
                    RecordCase{"DTD 1 3001", CLI_PARSE_ABOVE_MAX, CLI_FIELD_SECOND_VALUE, 6, kDtd, 2, kNoStop},
                    RecordCase{"DTD 1", CLI_PARSE_MISSING_VALUE, CLI_FIELD_SECOND_VALUE, 5, kDtd, 2, kNoStop},
                    RecordCase{"DTD 1\r", CLI_PARSE_LINE_ENDS_EARLY, CLI_FIELD_SECOND_VALUE, 5, kDtd, 1, kNoStop},
                    RecordCase{"WCS 5   ", CLI_PARSE_ACCEPTED, CLI_FIELD_LINE, 0, kWcs, 2, 8},
                    RecordCase{"TMO", CLI_PARSE_ROUTINE_FAILED, CLI_FIELD_LINE, 0, kTmo, 1, 3}));

// The two blanks put the first value at offset 5. Its extent includes the sign and its end is
// exclusive, so "-20" covers 5 up to 8, and the 1 after the next blank covers 9 up to 10.
TEST(RecordFields, KeepEachFieldsExtentAndValue) {
  process("SDC  -20 1");
  cli_parse_record_t record;
  cli_Parse_Record_Get(&record);
  ASSERT_EQ(record.fields_read, 2);
  EXPECT_EQ(record.fields[0].start, 5u);
  EXPECT_EQ(record.fields[0].end, 8u);
  EXPECT_EQ(record.fields[0].value, -20);
  EXPECT_EQ(record.fields[1].start, 9u);
  EXPECT_EQ(record.fields[1].end, 10u);
  EXPECT_EQ(record.fields[1].value, 1);

  // An empty field reads as CLI_PARAM_NONE and has no extent.
  process("DTD 1");
  cli_Parse_Record_Get(&record);
  EXPECT_EQ(record.fields[1].start, record.fields[1].end);
  EXPECT_EQ(record.fields[1].value, kNone);
}

}  // namespace
