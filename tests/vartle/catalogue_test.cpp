// The float's command catalogue: what each kind of row accepts at its
// bounds, the exact help listings, and the shape of the table.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture_stdout.hpp"

extern "C" {
#include "cli.h"
#include "cmdtable.h"
}

namespace {

// An accepted line prints just CR LF, so this is the error text on its own line followed by that
// same blank line.
const std::string kInvalid = "Invalid Parameter Value\r\n\r\n";

// The status and the text come from one call, so a test can check that the two agree.
struct Outcome {
  status_t status;
  std::string output;
};

// Hands the line straight to the interpreter, without the console's collecting in between, so it
// may be longer than the console would gather: "EEP FFFFFFFF FFFFFFFF" has 21 characters. The
// status leaves the lambda through the captured reference, while the text comes back from the
// capture.
Outcome process(const std::string& line) {
  Outcome outcome{};
  const std::string terminated = line + '\0';
  outcome.output = captured_stdout(
      [&] { outcome.status = cli_Process_Command(reinterpret_cast<const uint8_t*>(terminated.c_str())); });
  return outcome;
}

// The walk stops at the row whose mnemonic is null and leaves it out. The size of the result is
// therefore also the index of the terminator row, which the terminator test relies on. The
// pointers refer to the table itself, and their order is the table's.
std::vector<const cmd_entry_t*> rows() {
  std::vector<const cmd_entry_t*> all;
  for (const cmd_entry_t* row = command_table; row->mnemonic != nullptr; ++row) all.push_back(row);
  return all;
}

// Parameters a row takes: parameter 1 exists only when parameter 0 does.
int parameter_count(const cmd_entry_t& row) {
  // Looks at lower bounds alone, because an upper bound can hold CLI_PARAM_NONE although the
  // parameter exists: RE is such a row and counts as 1.
  if (row.min_value[0] == CLI_PARAM_NONE) return 0;
  return row.min_value[1] == CLI_PARAM_NONE ? 1 : 2;
}

// Lines for one row, written in the row's base: each value at a bound is
// accepted, each value one past a bound is rejected.
struct RowEdges {
  // Becomes the last part of the test's name, so it has to be unique within the suite and made of
  // letters and digits.
  std::string kind;
  std::vector<std::string> accepted;
  std::vector<std::string> rejected;
  // SAP is the one case below that sets another status; a rejected line gives STATUS_ERROR
  // whatever stands here.
  status_t accepted_status = STATUS_OK;
};

// googletest finds this overload by argument lookup and prints the case's name instead of a dump
// of its bytes.
void PrintTo(const RowEdges& c, std::ostream* os) { *os << c.kind; }

class Edges : public testing::TestWithParam<RowEdges> {};

// Compares the complete output, so an accepted line that printed anything besides its blank line
// would fail too. Both loops use EXPECT and name the line, so one wrong bound does not hide the
// others.
TEST_P(Edges, BoundsDecideInTheRowsBase) {
  const RowEdges& c = GetParam();
  for (const std::string& line : c.accepted) {
    const Outcome outcome = process(line);
    EXPECT_EQ(outcome.status, c.accepted_status) << line;
    EXPECT_EQ(outcome.output, "\r\n") << line;
  }
  // Out of range, a bad digit ("ACA A"), a missing parameter ("SAP") and a surplus one ("ACC G")
  // all have to end in the same status and text.
  for (const std::string& line : c.rejected) {
    const Outcome outcome = process(line);
    EXPECT_EQ(outcome.status, STATUS_ERROR) << line;
    EXPECT_EQ(outcome.output, kInvalid) << line;
  }
}

// Several values are picked to tell the bases apart. "PNB 2710" is 10000 in hexadecimal and
// accepted, while "PNB 10000" is 65536 there and refused; read as decimal it would pass. The other
// way round, "ACA 16" is the decimal upper bound and would be 22, out of range, if read as
// hexadecimal. When a bound changes in the table, both the value at the bound and the one past it
// have to move here.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, Edges,
    testing::Values(
        // Hexadecimal rows: the bounds are numbers, typed in base 16.
        RowEdges{"HexPNB", {"PNB 0", "PNB 2710"}, {"PNB -1", "PNB 2711", "PNB 10000"}},
        RowEdges{"HexIOR", {"IOR A", "ior a", "IOR F"}, {"IOR 9", "IOR 10"}},
        RowEdges{"HexIOW", {"IOW A 0", "IOW F FFFF"}, {"IOW 9 0", "IOW 10 0", "IOW A -1", "IOW A 10000"}},
        RowEdges{"HexACF", {"ACF 1 1", "ACF 64 64"}, {"ACF 0 1", "ACF 65 1", "ACF 1 0", "ACF 1 65", "ACF 100 1"}},
        RowEdges{
            "HexRTS", {"RTS 0 0", "RTS 21001231 FFFFFF"}, {"RTS -1 0", "RTS 21001232 0", "RTS 0 -1", "RTS 0 1000000"}},
        // Hexadecimal rows shown by "??" only.
        RowEdges{"HexHelpMoreIMM", {"IMM 0", "IMM FFF"}, {"IMM -1", "IMM 1000"}},
        RowEdges{"HexHelpMorePSS", {"PSS 1", "PSS FF"}, {"PSS 0", "PSS 100"}},
        RowEdges{"HexHelpMoreMAM", {"MAM 0", "MAM F"}, {"MAM -1", "MAM 10"}},
        RowEdges{"HexHelpMorePTD", {"PTD 0 0", "PTD 21001231 FFFFFF"}, {"PTD 21001232 0", "PTD 0 1000000"}},
        // The float stores 0 to -1 for these masks with the bounds in force:
        // no value lies between them.
        RowEdges{"HexMasksICFAndICW", {}, {"ICF 0", "ICF 1", "ICF FFFFFFFF", "ICW 0", "ICW 1", "ICW FFFFFFFF"}},
        // Decimal rows.
        RowEdges{"DecimalACA", {"ACA 2", "ACA 16", "ACA 10"}, {"ACA 1", "ACA 17", "ACA A"}},
        RowEdges{"DecimalMIS", {"MIS 0 0", "MIS 12 2100"}, {"MIS -1 0", "MIS 13 0", "MIS 0 -1", "MIS 0 2101"}},
        RowEdges{"DecimalACG", {"ACG 250", "ACG 2000", "ACG 251"}, {"ACG 249", "ACG 2001"}},
        // Decimal rows shown by "??" only.
        RowEdges{"DecimalHelpMoreTDD", {"TDD 0", "TDD 50000"}, {"TDD -1", "TDD 50001"}},
        RowEdges{
            "DecimalHelpMoreDCT", {"DCT 0 0", "DCT 2 360000"}, {"DCT -1 0", "DCT 3 0", "DCT 0 -1", "DCT 2 360001"}},
        RowEdges{"DecimalHelpMoreCSP", {"CSP 1", "CSP 86400000"}, {"CSP 0", "CSP 86400001"}},
        RowEdges{"DecimalHelpMoreXM", {"XM 0 0", "XM 1 100"}, {"XM 2 0", "XM 0 101"}},
        // Negative bounds.
        RowEdges{"NegativePAL",
                 {"PAL -200 -200", "PAL 1000 1000"},
                 {"PAL -201 0", "PAL 1001 0", "PAL 0 -201", "PAL 0 1001"}},
        RowEdges{"NegativeCTL", {"CTL -10", "CTL 10"}, {"CTL -11", "CTL 11"}},
        RowEdges{"NegativeICT", {"ICT -10000", "ICT 10000"}, {"ICT -10001", "ICT 10001"}},
        RowEdges{"NegativeSDC", {"SDC -20 0", "SDC 20 1"}, {"SDC -21 0", "SDC 21 0", "SDC 0 -1", "SDC 0 2"}},
        RowEdges{"NegativeWCG", {"WCG -1", "WCG 41"}, {"WCG -2", "WCG 42"}},
        RowEdges{"NegativeWCS", {"WCS 0 -2147483648", "WCS 41 2147483647"}, {"WCS -1 0", "WCS 42 0"}},
        // Unchecked rows: any value of a defined parameter, past the stored
        // bounds included; only a bad digit is refused.
        RowEdges{"UncheckedHexEEP",
                 {"EEP 0 0", "EEP FFFFFFFF FFFFFFFF", "EEP 7FFFFFFF 80000000", "EEP 1"},
                 {"EEP G 0", "EEP 0 G"}},
        RowEdges{"UncheckedHexMID", {"MID 0", "MID 1", "MID 2", "MID -1", "MID FFFFFFFF"}, {"MID G"}},
        RowEdges{"UncheckedHexRE", {"RE", "RE 0", "RE 5", "RE FFFFFFFF"}, {"RE G"}},
        RowEdges{"UncheckedDecimalSSN", {"SSN 0", "SSN -1", "SSN 2147483647", "SSN -2147483648"}, {"SSN A"}},
        RowEdges{"UncheckedDecimalHelpMoreTE",
                 {"TE 0 0", "TE 2147483632 134217727", "TE 2147483633 134217728", "TE -1 -1"},
                 {"TE A 0", "TE 0 F"}},
        // Rows without parameters.
        RowEdges{"NoParameter", {"ACC", "VER", "ICV", "WCV"}, {"ACC G"}},
        // The deprecated command is still range-checked first.
        RowEdges{"DeprecatedSAP", {"SAP 0", "SAP 36000"}, {"SAP -1", "SAP 36001", "SAP"}, STATUS_COMMAND_DEPRECATED}),
    [](const testing::TestParamInfo<RowEdges>& info) { return info.param.kind; });

// Opened in binary so that the CR LF pairs reach the comparison unchanged on any platform. A file
// that cannot be opened is reported by name, and the function then returns an empty string.
std::string golden(const std::string& name) {
  std::ifstream file(std::string(SONDREL_GOLDEN_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(file) << name;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The listing is compared byte for byte, so adding, moving or rewording a row that "?" shows also
// means updating the stored text.
TEST(Listings, QuestionMarkMatchesTheFloatsListing) {
  const Outcome outcome = process("?");
  EXPECT_EQ(outcome.status, STATUS_OK);
  EXPECT_EQ(outcome.output, golden("help_list.txt"));
}

TEST(Listings, DoubleQuestionMarkMatchesTheFloatsListing) {
  const Outcome outcome = process("??");
  EXPECT_EQ(outcome.status, STATUS_OK);
  EXPECT_EQ(outcome.output, golden("help_more_list.txt"));
}

// The insert reports false for a mnemonic already in the set, which names the duplicate. With no
// duplicates, the size of the set equals the number of rows.
TEST(Table, MnemonicsAreUniqueAndFindable) {
  std::set<std::string> seen;
  for (const cmd_entry_t* row : rows()) {
    const std::string mnemonic = row->mnemonic;
    EXPECT_TRUE(seen.insert(mnemonic).second) << mnemonic << " twice";
    // Lookup upper-cases and takes at most three characters, so any other
    // mnemonic could never be found.
    EXPECT_GE(mnemonic.size(), 1u);
    EXPECT_LE(mnemonic.size(), 3u) << mnemonic;
    for (const char ch : mnemonic) EXPECT_TRUE((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) << mnemonic;
  }
  EXPECT_EQ(seen.size(), 221u);
}

TEST(Table, FlagValuesInUse) {
  std::map<uint32_t, std::vector<std::string>> by_flags;
  for (const cmd_entry_t* row : rows()) by_flags[row->flags].push_back(row->mnemonic);
  std::map<uint32_t, size_t> counts;
  for (const auto& [flags, mnemonics] : by_flags) counts[flags] = mnemonics.size();
  // Comparing whole maps also refuses a flag value that is not listed. The counts add up to the
  // table's 221 rows, so a new row changes one of them.
  EXPECT_EQ(counts, (std::map<uint32_t, size_t>{{0, 42}, {2, 14}, {4, 3}, {6, 1}, {8, 7}, {10, 153}, {14, 1}}));
  // The names were collected in table order, so these lists depend on the order of the rows as
  // well as on their flags.
  EXPECT_EQ(by_flags[4], (std::vector<std::string>{"EEP", "MID", "RE"}));
  EXPECT_EQ(by_flags[6], (std::vector<std::string>{"SSN"}));
  EXPECT_EQ(by_flags[8], (std::vector<std::string>{"IMM", "ICF", "ICW", "ICV", "MAM", "PTD", "PSS"}));
  EXPECT_EQ(by_flags[14], (std::vector<std::string>{"TE"}));
}

TEST(Table, ParameterCounts) {
  std::vector<std::string> without;
  std::map<int, size_t> counts;
  for (const cmd_entry_t* row : rows()) {
    const int count = parameter_count(*row);
    ++counts[count];
    if (count == 0) without.push_back(row->mnemonic);
    // An absent parameter carries CLI_PARAM_NONE as both bounds; only RE's
    // unchecked parameter keeps it as its upper bound.
    for (int p = count; p < 2; ++p) {
      // Runs over the parameters the row lacks: both for a count of 0, the second for a count of
      // 1, none for 2.
      EXPECT_EQ(row->min_value[p], CLI_PARAM_NONE) << row->mnemonic;
      EXPECT_EQ(row->max_value[p], CLI_PARAM_NONE) << row->mnemonic;
    }
    for (int p = 0; p < count; ++p) {
      // The mnemonic is a C string; without the std::string the comparison would be between
      // addresses.
      if (std::string(row->mnemonic) != "RE") {
        EXPECT_NE(row->max_value[p], CLI_PARAM_NONE) << row->mnemonic;
      }
    }
  }
  // 13 + 159 + 49 gives the 221 rows again. The names that follow are in table order.
  EXPECT_EQ(counts, (std::map<int, size_t>{{0, 13}, {1, 159}, {2, 49}}));
  EXPECT_EQ(without, (std::vector<std::string>{"ACC", "CDD", "CTD", "CTS", "EET", "RTC", "SAI", "SAT", "STM", "SER",
                                               "VER", "ICV", "WCV"}));
}

// Loops over the table end at the null mnemonic, so the row just past the last command has to be
// this one. Its other fields are checked to be empty as well.
TEST(Table, TerminatorRow) {
  const cmd_entry_t& end = command_table[rows().size()];
  EXPECT_EQ(end.mnemonic, nullptr);
  EXPECT_EQ(end.help_string, nullptr);
  EXPECT_EQ(end.cmd_routine, nullptr);
  EXPECT_EQ(end.flags, 0u);
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(end.min_value[p], CLI_PARAM_NONE);
    EXPECT_EQ(end.max_value[p], CLI_PARAM_NONE);
  }
}

// Calls the routines directly, without parsing or range check. The block holds 7, which is below
// IOR's lower bound of A, and STATUS_OK is still expected: bounds are settled before a routine is
// reached.
TEST(Routines, EachRowHasItsOwnRoutineThatLeavesTheBlockAlone) {
  std::set<cmd_routine_t> seen;
  for (const cmd_entry_t* row : rows()) {
    ASSERT_NE(row->cmd_routine, nullptr) << row->mnemonic;
    // A routine entered for two rows makes the second insert fail, which catches a row copied
    // without changing its routine.
    EXPECT_TRUE(seen.insert(row->cmd_routine).second) << row->mnemonic << " shares a routine";
    // Built afresh for each row, with nonzero values that differ from one another, so that a
    // routine clearing or swapping them would show.
    cmd_param_t block{2, 1, {7, -7}, {11, -11}};
    const status_t status = row->cmd_routine(&block);
    const status_t expected = std::string(row->mnemonic) == "SAP" ? STATUS_COMMAND_DEPRECATED : STATUS_OK;
    EXPECT_EQ(status, expected) << row->mnemonic;
    EXPECT_EQ(block.num_of_in_params, 2);
    EXPECT_EQ(block.num_of_out_params, 1) << row->mnemonic;
    EXPECT_EQ(block.input_params[1], -7) << row->mnemonic;
    EXPECT_EQ(block.output_params[0], 11) << row->mnemonic;
  }
}

}  // namespace
