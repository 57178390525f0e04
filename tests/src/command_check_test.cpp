// Checking commands where they stand in a command file's text.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_check.hpp"
#include "command_file_lines.hpp"

namespace {

// Each command is checked where it stands and from a copy: the verdicts
// agree, and the text is as it was after each check, down to the byte after
// the last command (the string's own NUL).
TEST(CommandCheck, InPlaceAgreesWithACopyAndLeavesTheTextAsItWas) {
  using namespace std::string_literals;
  const std::string original =
      "MPS 2\n  MIS 1 500  \nSAP 1;MPS 2\nMPS 2;XYZ\nMPS 2;;MPS 3\nMPS 9\nMPS 2\rtail\nMPS\0 2\n"
      " ;not a comment once trimmed\n \tPFD 2 1000\nMPS 2;MPS 3;\nMPS 2"s;
  std::string text = original;
  std::vector<status_t> seen;
  sondrel::for_each_command(original, [&](std::string_view in_original) {
    const std::string_view command =
        std::string_view(text).substr(in_original.data() - original.data(), in_original.size());
    const status_t copied = sondrel::check_command(std::string(command));
    EXPECT_EQ(sondrel::check_command_in_place(text, command), copied) << command;
    EXPECT_EQ(text, original);
    if (sondrel::is_plain_command(command)) {
      EXPECT_EQ(sondrel::check_piece_in_place(text, command), copied) << command;
      EXPECT_EQ(text, original);
    }
    seen.push_back(copied);
    return true;
  });
  EXPECT_EQ(text.c_str()[text.size()], '\0');
  // Accepted, refused and deprecated verdicts were all among them.
  EXPECT_NE(std::ranges::count(seen, STATUS_OK), 0);
  EXPECT_NE(std::ranges::count(seen, STATUS_ERROR), 0);
  EXPECT_NE(std::ranges::count(seen, STATUS_COMMAND_DEPRECATED), 0);
}

}  // namespace
