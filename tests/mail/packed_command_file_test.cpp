// Packing a command file into the messages sondrel-mail sends: the same
// messages sondrel writes, each with the commands it carries, and the
// failures in the words of the road taken.
#include "packed_command_file.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batching.hpp"

namespace {

using sondrel::mail::pack_command_file;

TEST(PackCommandFile, EachMessageCarriesItsBatchOnBothRoads) {
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "MIS 1 500\n";
  for (const bool unchecked : {false, true}) {
    const auto packed = pack_command_file("plan.txt", "! a comment\n" + forty, unchecked, false);
    ASSERT_TRUE(packed.has_value()) << packed.error();
    EXPECT_EQ(packed->command_count, 40u);
    const auto expected = trevane::cmd_strings_to_xmsgs(std::vector<std::string>(40, "MIS 1 500"));
    ASSERT_EQ(packed->messages.size(), 2u);
    EXPECT_EQ(packed->messages[0].commands, std::vector<std::string>(26, "MIS 1 500"));
    EXPECT_EQ(packed->messages[1].commands, std::vector<std::string>(14, "MIS 1 500"));
    EXPECT_EQ(packed->messages[0].bytes, (*expected)[0]);
    EXPECT_EQ(packed->messages[1].bytes, (*expected)[1]);
  }
}

TEST(PackCommandFile, UncheckedFailuresAreSondrelNsTexts) {
  struct Case {
    std::string bytes;
    std::string error;
  };
  for (const Case& c : {
           Case{"MPS 2\n" + std::string(264, 'a') + "\n", "input too large, consider splitting into multiple files"},
           Case{"MPS 2\nMIS \xc3\xa9\n", "invalid ascii"},
       }) {
    const auto packed = pack_command_file("raw.txt", c.bytes, true, false);
    ASSERT_FALSE(packed.has_value());
    EXPECT_EQ(packed.error(), c.error);
  }
}

}  // namespace
