/*
 * Checks styling through explicit arguments: the three variables, the terminal flag and the active
 * flag are all passed in, so no result hangs on the real environment.
 */
#include "styling.hpp"

#include <gtest/gtest.h>

namespace {

using sondrel::decide_styling;
using sondrel::Style;
using sondrel::styled;

TEST(Styling, DecisionFollowsTheEnvironmentRule) {
  struct Case {
    const char* force;
    const char* no_color;
    const char* clicolor;
    bool terminal;
    bool active;
  };
  // The first variable wins when set to anything but "0", even when empty. Otherwise the second
  // turns styling off by merely being set, so "" counts too. Then "0" in the third turns it off,
  // and only after that does the terminal decide: {"0", "1", unset, true} falls past the first and
  // stops at the second.
  for (const Case& c : {
           Case{nullptr, nullptr, nullptr, true, true},
           Case{nullptr, nullptr, nullptr, false, false},
           Case{"1", nullptr, nullptr, false, true},
           Case{"1", "1", "0", false, true},
           Case{"", nullptr, nullptr, false, true},
           Case{"0", nullptr, nullptr, true, true},
           Case{"0", nullptr, nullptr, false, false},
           Case{nullptr, "", nullptr, true, false},
           Case{nullptr, "1", nullptr, true, false},
           Case{"0", "1", nullptr, true, false},
           Case{nullptr, nullptr, "0", true, false},
           Case{nullptr, nullptr, "1", true, true},
           Case{nullptr, nullptr, "", true, true},
           Case{nullptr, nullptr, "1", false, false},
       }) {
    EXPECT_EQ(decide_styling(c.force, c.no_color, c.clicolor, c.terminal), c.active)
        << "CLICOLOR_FORCE=" << (c.force ? c.force : "(unset)") << " NO_COLOR=" << (c.no_color ? c.no_color : "(unset)")
        << " CLICOLOR=" << (c.clicolor ? c.clicolor : "(unset)") << " terminal=" << c.terminal;
  }
}

TEST(Styling, WrapsTextInSgrSequencesOnlyWhenActive) {
  EXPECT_EQ(styled("x", Style::bold, true), "\x1b[1mx\x1b[0m");
  EXPECT_EQ(styled("x", Style::red, true), "\x1b[31mx\x1b[0m");
  EXPECT_EQ(styled("x", Style::green, true), "\x1b[32mx\x1b[0m");
  EXPECT_EQ(styled("x", Style::yellow, true), "\x1b[33mx\x1b[0m");
  // The explicit length 3 keeps the NUL inside the text.
  EXPECT_EQ(styled(std::string_view("a\0b", 3), Style::green, false), std::string("a\0b", 3));
}

}  // namespace
