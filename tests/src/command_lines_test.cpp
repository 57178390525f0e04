/*
 * Checks how command_lines turns the text of a command file into a list of commands, and how much
 * room that list takes.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib.hpp"

namespace {

using Commands = std::vector<std::string>;
using sondrel::command_lines;

TEST(CommandLines, DropsCommentsAndEmptyLinesAndTrims) {
  struct Case {
    std::string text;
    Commands commands;
  };
  // Comments and empty lines are recognised before blanks are trimmed, so an indented "//" is kept
  // as a command and a line of blanks becomes an empty one. A line end takes at most one CR with
  // it: "\r\r\n" leaves "\r", which is not empty and trims to "".
  for (const Case& c : {
           Case{"", {}},
           Case{"\n\n\r\n", {}},
           Case{"// c\n! c\n; c\n= c\n/\n=\n;x\n/x\n", {}},
           Case{"MPS 2\nMIS 1 500\n", {"MPS 2", "MIS 1 500"}},
           Case{"MPS 2\r\nMIS 1 500\r\n", {"MPS 2", "MIS 1 500"}},
           Case{"MPS 2\nMIS 1 500", {"MPS 2", "MIS 1 500"}},
           Case{"  MPS 2  \t\n", {"MPS 2"}},
           Case{"mps 2\n", {"mps 2"}},
           Case{"  // not a comment\n", {"// not a comment"}},
           Case{"   \n", {""}},
           Case{"\r\r\n", {""}},
           Case{"\r\n", {}},
           Case{"ACA 4\r\r\n", {"ACA 4"}},
           Case{"ACA\r4\n", {"ACA\r4"}},
           Case{"ACA 4 // remark\n", {"ACA 4 // remark"}},
           Case{"\xEF\xBB\xBF// heading\n", {"\xEF\xBB\xBF// heading"}},
           Case{std::string("AC\0A 4\n", 7), {std::string("AC\0A 4", 6)}},
       }) {
    EXPECT_EQ(command_lines(c.text), c.commands) << testing::PrintToString(c.text);
  }
}

// The list holds room for the commands, not for every line: a file of
// blank lines must not reserve memory for commands it does not have.
TEST(CommandLines, RoomForTheCommandsOnly) {
  // The text has 1,048,578 lines and one command, so reserving by line count would show at once in
  // the capacity.
  const Commands commands = command_lines(std::string(1 << 20, '\n') + "// plan\nMPS 2\n");
  EXPECT_EQ(commands, Commands{"MPS 2"});
  EXPECT_EQ(commands.capacity(), 1u);
}

}  // namespace
