// Every row of the float's command table walked at its bounds, against the
// table as its documentation gives it (catalogue_bounds.txt), not against
// the interpreter's own table: each parameter one below its lower bound, at
// both bounds and one above its upper bound, typed in the row's base.
#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "interpreter_output.hpp"

extern "C" {
#include "cmdtable.h"
}

namespace {

constexpr std::uint32_t kDecimal = 2;
constexpr std::uint32_t kNoRangeCheck = 4;

struct DocumentedRow {
  std::string mnemonic;
  // Bounds of parameter 0 and 1; none where the table shows "-".
  std::array<std::optional<std::int64_t>, 2> min;
  std::array<std::optional<std::int64_t>, 2> max;
  std::uint32_t flags = 0;
};

std::optional<std::int64_t> bound(const std::string& text) {
  if (text == "-") return std::nullopt;
  return std::stoll(text);
}

std::vector<DocumentedRow> documented_rows() {
  std::ifstream file(SONDREL_CATALOGUE_BOUNDS);
  std::vector<DocumentedRow> rows;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line.front() == '#') continue;
    std::istringstream fields(line);
    DocumentedRow row;
    std::string min0, max0, min1, max1;
    fields >> row.mnemonic >> min0 >> max0 >> min1 >> max1 >> row.flags;
    if (!fields) ADD_FAILURE() << "unreadable row: " << line;
    row.min = {bound(min0), bound(min1)};
    row.max = {bound(max0), bound(max1)};
    rows.push_back(row);
  }
  return rows;
}

// `value` as typed on a command line in `base`: a minus sign and the
// digits of its magnitude, hexadecimal in upper case.
std::string typed(std::int64_t value, int base) {
  const std::uint64_t magnitude = value < 0 ? static_cast<std::uint64_t>(-value) : static_cast<std::uint64_t>(value);
  std::string text = value < 0 ? "-" : "";
  text += base == 16 ? fmt::format("{:X}", magnitude) : fmt::format("{}", magnitude);
  return text;
}

bool within(std::int64_t value, const std::optional<std::int64_t>& min, const std::optional<std::int64_t>& max) {
  return min && max && *min <= value && value <= *max;
}

TEST(CatalogueBounds, TheInterpretersTableHoldsTheDocumentedRowsInOrder) {
  const std::vector<DocumentedRow> rows = documented_rows();
  ASSERT_EQ(rows.size(), 221u);
  std::size_t index = 0;
  for (const cmd_entry_t* entry = command_table; entry->mnemonic != nullptr; ++entry, ++index) {
    ASSERT_LT(index, rows.size()) << "an extra row " << entry->mnemonic;
    EXPECT_EQ(entry->mnemonic, rows[index].mnemonic) << "row " << index;
  }
  EXPECT_EQ(index, rows.size());
}

TEST(CatalogueBounds, EveryParameterOfEveryRowAtItsBounds) {
  std::string report;
  for (const DocumentedRow& row : documented_rows()) {
    const int base = (row.flags & kDecimal) != 0 ? 10 : 16;
    const bool checked = (row.flags & kNoRangeCheck) == 0;
    const int count = !row.min[0] ? 0 : !row.min[1] ? 1 : 2;
    for (int p = 0; p < count; ++p) {
      const int other = 1 - p;
      std::vector<std::int64_t> values{*row.min[p] - 1, *row.min[p]};
      if (row.max[p]) values.insert(values.end(), {*row.max[p], *row.max[p] + 1});
      for (const std::int64_t value : values) {
        // A value beyond 32 bits would wrap round on the float.
        if (value < INT32_MIN || value > INT32_MAX) continue;
        std::array<std::int64_t, 2> params{};
        params[p] = value;
        if (count == 2) params[other] = *row.min[other];
        std::string line = row.mnemonic + " " + typed(params[0], base);
        if (count == 2) {
          line += ' ';
          line += typed(params[1], base);
        }

        const bool accepted = !checked || (within(value, row.min[p], row.max[p]) &&
                                           (count == 1 || within(params[other], row.min[other], row.max[other])));
        const auto status = vartle::process_command_captured(line, report);
        ASSERT_TRUE(status.has_value());
        if (accepted) {
          EXPECT_TRUE(*status == STATUS_OK || *status == STATUS_COMMAND_DEPRECATED) << line;
          EXPECT_EQ(report, "\r\n") << line;
        } else {
          EXPECT_EQ(*status, STATUS_ERROR) << line;
          EXPECT_EQ(report, "Invalid Parameter Value\r\n\r\n") << line;
        }
      }
    }
  }
}

}  // namespace
