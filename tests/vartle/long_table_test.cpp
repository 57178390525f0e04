// The interpreter's lookup against a table longer than the words it packs
// on the first lookup (256 rows): rows past them are still found, and with
// the same rule, the first row in table order whose mnemonic equals the
// line's.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "capture_stdout.hpp"
#include "cli.h"
#include "cmdtable.h"

namespace {

constexpr int kRows = 300;

// Row r is named by two letters from r and an "X" ("AAX", "ABX", ...), with
// three exceptions past row 256: a one-letter and a two-letter name, and a
// repeat of row 10's name; and two among the first 256 rows, which the
// lookup indexes: a four-letter name, which no line can match, and a repeat
// of row 5's name.
struct Names {
  char text[kRows][5];
};

constexpr Names make_names() {
  Names names{};
  for (int r = 0; r < kRows; ++r) {
    names.text[r][0] = static_cast<char>('A' + r / 26);
    names.text[r][1] = static_cast<char>('A' + r % 26);
    names.text[r][2] = 'X';
  }
  names.text[270][1] = names.text[270][2] = '\0';  // "K" alone
  names.text[280][2] = '\0';                       // "KU"
  for (int i = 0; i < 4; ++i) names.text[290][i] = names.text[10][i];
  names.text[100][3] = 'Y';  // "DWXY"
  for (int i = 0; i < 4; ++i) names.text[200][i] = names.text[5][i];
  return names;
}

constexpr Names kNames = make_names();

status_t accept(cmd_param_t*) { return STATUS_OK; }

// Row r accepts exactly the value r, so the value that passes tells which
// row a line found.
constexpr cmd_entry_t row(int r) {
  return {kNames.text[r], {r, CLI_PARAM_NONE}, {r, CLI_PARAM_NONE}, CLI_FLAGS_PARAMS_DECIMAL, " - row", accept};
}

}  // namespace

#define ROWS10(t)                                                                                                   \
  row((t) * 10 + 0), row((t) * 10 + 1), row((t) * 10 + 2), row((t) * 10 + 3), row((t) * 10 + 4), row((t) * 10 + 5), \
      row((t) * 10 + 6), row((t) * 10 + 7), row((t) * 10 + 8), row((t) * 10 + 9)
#define ROWS100(h)                                                                                              \
  ROWS10((h) * 10 + 0), ROWS10((h) * 10 + 1), ROWS10((h) * 10 + 2), ROWS10((h) * 10 + 3), ROWS10((h) * 10 + 4), \
      ROWS10((h) * 10 + 5), ROWS10((h) * 10 + 6), ROWS10((h) * 10 + 7), ROWS10((h) * 10 + 8), ROWS10((h) * 10 + 9)

extern "C" const cmd_entry_t command_table[] = {
    ROWS100(0),
    ROWS100(1),
    ROWS100(2),
    {nullptr, {CLI_PARAM_NONE, CLI_PARAM_NONE}, {CLI_PARAM_NONE, CLI_PARAM_NONE}, 0u, nullptr, nullptr},
};

namespace {

status_t process(const std::string& line) {
  status_t status = STATUS_ERROR;
  captured_stdout([&] { status = cli_Process_Command(reinterpret_cast<const std::uint8_t*>(line.c_str())); });
  return status;
}

// The row a mnemonic finds: the only value it accepts.
int found_row(const std::string& mnemonic) {
  for (int r = 0; r < kRows; ++r) {
    if (process(mnemonic + " " + std::to_string(r)) == STATUS_OK) return r;
  }
  return -1;
}

TEST(LongTable, EveryRowIsFoundByItsName) {
  for (int r = 0; r < kRows; ++r) {
    if (r == 290 || r == 200 || r == 100) continue;  // a repeated name, and the four-letter one
    EXPECT_EQ(process(std::string(kNames.text[r]) + " " + std::to_string(r)), STATUS_OK) << r;
  }
}

TEST(LongTable, RowsPastThePackedWordsFollowTheSameRule) {
  EXPECT_EQ(found_row("K"), 270);
  EXPECT_EQ(found_row("ku"), 280);
  EXPECT_EQ(found_row("AKX"), 10);  // row 290 repeats it: the first row wins
  EXPECT_EQ(found_row("LNX"), 299);
  EXPECT_EQ(found_row("KUX"), -1);  // row 280's name was cut to "KU"
  EXPECT_EQ(found_row("KA"), -1);
}

TEST(LongTable, IndexedRowsFindTheFirstOfARepeatedName) {
  EXPECT_EQ(found_row("AFX"), 5);  // row 200 repeats it
  EXPECT_EQ(found_row("afx"), 5);
  EXPECT_EQ(found_row("DWX"), -1);   // row 100 is "DWXY"
  EXPECT_EQ(found_row("HRX"), 199);  // the neighbours of the repeat are still themselves
  EXPECT_EQ(found_row("HTX"), 201);
}

}  // namespace
