// The float's command table seen from the linter: each row's mnemonic,
// number of values, base, bounds and flags, and values written in a row's
// base. Read from command_table itself, so it cannot differ from what the
// interpreter checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sondrel::lint {

struct CommandRow {
  std::size_t row;  // index in command_table
  std::string_view mnemonic;
  std::size_t values;       // number of values the command takes, 0 to 2
  unsigned base;            // 10 or 16: how its values are read
  std::int32_t minimum[2];  // inclusive bounds of each value it takes
  std::int32_t maximum[2];
  bool range_checked;     // false: the bounds are not applied
  bool help_more;         // listed by "??" only
  bool deprecated;        // its routine reports STATUS_COMMAND_DEPRECATED
  std::string_view help;  // the help text, without the " - " before it

  // Whether value `index` has bounds that admit no value at all (a
  // minimum above the maximum, checked), so that the float refuses the
  // command with any value and without one.
  bool admits_no_value(std::size_t index) const {
    return range_checked && index < values && minimum[index] > maximum[index];
  }
};

// Every row, in table order.
std::span<const CommandRow> command_rows();

// The row of `index` in command_table.
const CommandRow& command_row(std::size_t index);

// The row the interpreter would find for `mnemonic` (any case), if any.
const CommandRow* find_command(std::string_view mnemonic);

// `value` written as the float reads it in `base`: "-C8" in base 16.
std::string in_base(std::int32_t value, unsigned base);

// A bound or value for a message: "2100" in base 10, "2710 (hexadecimal)
// = 10000" in base 16.
std::string bound_text(std::int32_t value, unsigned base);

// "value", "first value" or "second value" of a command taking `values`.
std::string_view value_name(std::size_t index, std::size_t values);

// "decimal" or "hexadecimal".
std::string_view base_name(unsigned base);

}  // namespace sondrel::lint
