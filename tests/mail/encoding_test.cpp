// The text part's quoted-printable and the journal's SHA-256.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quoted_printable.hpp"
#include "sha256.hpp"

namespace sondrel::mail {
namespace {

// Checks quoted_printable and sha256_hex against fixed outputs, with bytes_of turning text into
// the byte vector handed to the hash.
std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(QuotedPrintable, KeepsLinesShortAndEncodesWhatIsNotPlain) {
  EXPECT_EQ(quoted_printable("MPS 2\nMIS 1 500\n"), "MPS 2\r\nMIS 1 500\r\n");
  // '=' starts an escape, so a literal one becomes =3D. A tab inside the line stays, but a space
  // before the line end becomes =20, since trailing blanks may be lost in transit.
  EXPECT_EQ(quoted_printable("a=b\tc \n"), "a=3Db\tc=20\r\n");
  EXPECT_EQ(quoted_printable("plan \xc3\xa9.txt\n"), "plan =C3=A9.txt\r\n");
  EXPECT_EQ(quoted_printable("\x1b[2J\n"), "=1B[2J\r\n");

  // A long line is broken with soft breaks, never inside an "=XX".
  const std::string long_line = std::string(74, 'A') + "==" + std::string(100, 'B') + "\n";
  // After 74 letters a whole "=3D" would make 77 characters, past the limit of 76, so a soft break
  // has to come before it.
  const std::string encoded = quoted_printable(long_line);
  std::string joined;
  std::size_t start = 0;
  while (start < encoded.size()) {
    const std::size_t end = encoded.find("\r\n", start);
    const std::string line = encoded.substr(start, end - start);
    EXPECT_LE(line.size(), 76u) << line;
    // A literal '=' is encoded, so one at a line's end can only be a soft break: it is dropped and
    // the next line joined on.
    joined += line.ends_with('=') ? line.substr(0, line.size() - 1) : line + "\n";
    start = end + 2;
  }
  EXPECT_EQ(joined, std::string(74, 'A') + "=3D=3D" + std::string(100, 'B') + "\n");
}

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(sha256_hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex(bytes_of("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Two blocks: the padding does not fit after 56 bytes.
  EXPECT_EQ(sha256_hex(bytes_of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

}  // namespace
}  // namespace sondrel::mail
