// What reading a mail back rests on: modem IDs and base64.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base64.hpp"
#include "modem_id.hpp"

namespace sondrel::mail_format {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(ModemId, TheCheckDigitCatchesOneWrongDigitAndSwappedNeighbours) {
  EXPECT_EQ(luhn_check_digit("49015420323751"), '8');
  EXPECT_EQ(modem_id_fault("490154203237518"), std::nullopt);
  EXPECT_EQ(modem_id_fault("300234010000000"), std::nullopt);

  // Every single wrong digit and every swap of two different neighbours
  // of a sound ID is refused.
  const std::string sound = "490154203237518";
  for (std::size_t at = 0; at < sound.size(); ++at) {
    for (char digit = '0'; digit <= '9'; ++digit) {
      if (digit == sound[at]) continue;
      std::string typo = sound;
      typo[at] = digit;
      EXPECT_NE(modem_id_fault(typo), std::nullopt) << typo;
    }
  }
  for (std::size_t at = 0; at + 1 < sound.size(); ++at) {
    std::string swapped = sound;
    std::swap(swapped[at], swapped[at + 1]);
    // 0 and 9 swapped is the one swap the check digit cannot see.
    if (swapped == sound || (std::min(sound[at], sound[at + 1]) == '0' && std::max(sound[at], sound[at + 1]) == '9'))
      continue;
    EXPECT_NE(modem_id_fault(swapped), std::nullopt) << swapped;
  }
}

TEST(ModemId, TheReasonSaysWhatIsWrong) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"490154203237519",
       "its check digit is 9, but the first 14 digits call for 8: a digit is mistyped or two are swapped"},
      {"49015420323751", "a modem ID has 15 digits, this one has 14"},
      {"4901542032375188", "a modem ID has 15 digits, this one has 16"},
      {"", "a modem ID has 15 digits, this one has 0"},
      {"49015420323751O", "'O' at position 15 is not a decimal digit"},
      {"4901 542032375", "' ' at position 5 is not a decimal digit"},
      {"49015\n420323751", "'\\n' at position 6 is not a decimal digit"},
      {"\xEF\xBC\x94"
       "90154203237518",
       "'\xEF\xBC\x94' (U+FF14) at position 1 is not a decimal digit"},
      {"4901542032375\xD9\xA1", "'\xD9\xA1' (U+0661) at position 14 is not a decimal digit"},
      {"49015\xC2\x85", "'\\xc2\\x85' (U+0085) at position 6 is not a decimal digit"},
      {"49015\xEF\xBC", "'\\xef' at position 6 is not a decimal digit"},
  };
  for (const auto& [id, reason] : cases) EXPECT_EQ(modem_id_fault(id), reason) << id;
}

TEST(Base64, EncodesInLinesOf76AndDecodesBack) {
  EXPECT_EQ(base64_lines({}), "");
  EXPECT_EQ(base64_lines(bytes_of("f")), "Zg==\r\n");
  EXPECT_EQ(base64_lines(bytes_of("fo")), "Zm8=\r\n");
  EXPECT_EQ(base64_lines(bytes_of("foo")), "Zm9v\r\n");
  EXPECT_EQ(base64_lines(bytes_of("foobar")), "Zm9vYmFy\r\n");

  std::vector<std::uint8_t> all(270);
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i * 7);
  const std::string text = base64_lines(all);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - start, 76u);
    start = end + 2;
  }
  for (std::size_t size = 0; size <= 60; ++size) {
    const std::vector<std::uint8_t> part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_EQ(base64_decoded(base64_lines(part)), part) << size;
  }
  EXPECT_EQ(base64_decoded(text), all);
}

TEST(Base64, RefusesWhatIsNotBase64) {
  for (std::string_view bad : {"Zg=", "Z", "Zm9v!", "Zg==Zg==", "Zm9vY", "=Zg="}) {
    EXPECT_EQ(base64_decoded(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace sondrel::mail_format
