/*
 * Turns the interpreter's command_table into rows the linter can search and print, and writes
 * numbers in a row's base. The rows are built together on first use and kept unchanged until the
 * program ends, so the spans, references and pointers given out stay valid. Lookups by index and
 * by mnemonic both read that one list.
 */
#include "catalogue.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "cmdtable.h"

namespace sondrel::lint {
namespace {

constexpr std::string_view kHelpLead = " - ";

// Whether the row's routine reports the command as deprecated. The routines
// of this build act on nothing but the parameter block handed to them, so
// one call with an empty block tells.
bool reports_deprecated(const cmd_entry_t& entry) {
  cmd_param_t scratch{};
  return entry.cmd_routine(&scratch) == STATUS_COMMAND_DEPRECATED;
}

CommandRow row_of(const cmd_entry_t& entry, std::size_t index) {
  CommandRow row{};
  row.row = index;
  row.mnemonic = entry.mnemonic;
  // CLI_PARAM_NONE as a minimum marks a value the command does not take: in the first place it
  // gives 0, in the second 1, in neither 2.
  row.values = entry.min_value[0] == CLI_PARAM_NONE ? 0 : entry.min_value[1] == CLI_PARAM_NONE ? 1 : 2;
  row.base = (entry.flags & CLI_FLAGS_PARAMS_DECIMAL) != 0 ? 10 : 16;
  // Both places are copied even when unused, so a reader must compare the index with values before
  // using a bound.
  for (std::size_t i = 0; i < 2; ++i) {
    row.minimum[i] = entry.min_value[i];
    row.maximum[i] = entry.max_value[i];
  }
  row.range_checked = (entry.flags & CLI_FLAGS_PARAMS_NO_RANGE_CHECK) == 0;
  row.help_more = (entry.flags & CLI_FLAGS_PARAMS_HELP_MORE) != 0;
  row.deprecated = reports_deprecated(entry);
  row.help = entry.help_string;
  if (row.help.starts_with(kHelpLead)) row.help.remove_prefix(kHelpLead.size());
  return row;
}

const std::vector<CommandRow>& rows() {
  static const std::vector<CommandRow> all = [] {
    std::vector<CommandRow> collected;
    for (const cmd_entry_t* entry = command_table; entry->mnemonic != nullptr; ++entry) {
      collected.push_back(row_of(*entry, collected.size()));
    }
    return collected;
  }();
  return all;
}

}  // namespace

std::span<const CommandRow> command_rows() { return rows(); }

// The index is not checked; it must be below the number of rows.
const CommandRow& command_row(std::size_t index) { return rows()[index]; }

const CommandRow* find_command(std::string_view mnemonic) {
  // Only the word looked up is turned to upper case; the table's mnemonics are compared as they
  // stand.
  std::string upper(mnemonic);
  std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  const auto found = std::ranges::find(rows(), std::string_view(upper), &CommandRow::mnemonic);
  return found == rows().end() ? nullptr : &*found;
}

std::string in_base(std::int32_t value, unsigned base) {
  static constexpr std::string_view kDigits = "0123456789ABCDEF";
  // The magnitude in 64 bits, so that INT32_MIN has one too.
  std::int64_t magnitude = value < 0 ? -std::int64_t{value} : std::int64_t{value};
  std::string digits;
  // Runs at least once, so 0 gives "0". For -26 in base 16 the digits come last first, A then 1,
  // and the result is "-1A".
  do {
    digits.insert(digits.begin(), kDigits[static_cast<std::size_t>(magnitude % base)]);
    magnitude /= base;
  } while (magnitude != 0);
  return value < 0 ? "-" + digits : digits;
}

std::string bound_text(std::int32_t value, unsigned base) {
  if (base == 10) return in_base(value, 10);
  return in_base(value, 16) + " (hexadecimal) = " + in_base(value, 10);
}

std::string_view value_name(std::size_t index, std::size_t values) {
  if (values <= 1) return "value";
  return index == 0 ? "first value" : "second value";
}

std::string_view base_name(unsigned base) { return base == 10 ? "decimal" : "hexadecimal"; }

}  // namespace sondrel::lint
