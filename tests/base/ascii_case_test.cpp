#include "ascii_case.hpp"

#include <gtest/gtest.h>

namespace sondrel {
namespace {

TEST(AsciiCase, OnlyTheAsciiLettersChangeCase) {
  // The bytes beside each end of A-Z and a-z, and bytes outside ASCII,
  // stay as they are.
  EXPECT_EQ(ascii_lowercase("@AZ[`az{"), "@az[`az{");
  EXPECT_EQ(ascii_lowercase("Content-Type: \xC3\x89T\xC3\xA9"), "content-type: \xC3\x89t\xC3\xA9");
  EXPECT_EQ(ascii_lowercase(""), "");
}

TEST(AsciiCase, EqualIgnoringCase) {
  EXPECT_TRUE(equal_ignoring_ascii_case("Content-LENGTH", "content-length"));
  EXPECT_TRUE(equal_ignoring_ascii_case("PLAN.EML", "plan.eml"));
  EXPECT_TRUE(equal_ignoring_ascii_case("", ""));
  EXPECT_FALSE(equal_ignoring_ascii_case("content-length", "content-lengt"));
  EXPECT_FALSE(equal_ignoring_ascii_case("[", "{"));  // 0x5B and 0x7B differ by the case bit alone
  EXPECT_FALSE(equal_ignoring_ascii_case("@", "`"));
  EXPECT_FALSE(equal_ignoring_ascii_case("\xC3\x89", "\xC3\xA9"));
}

}  // namespace
}  // namespace sondrel
