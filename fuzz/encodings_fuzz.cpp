// Base64 and quoted-printable on arbitrary bytes: every encoding decodes
// back to what was encoded, lines keep their length limits, and decoding
// arbitrary text either fails or gives bytes that encode to an equivalent
// text. Quoted-printable is decoded here as a mail program decodes it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base64.hpp"
#include "fuzz_support.hpp"
#include "quoted_printable.hpp"

namespace mf = sondrel::mail_format;

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text of quoted-printable lines: each must end in CR LF and be at
// most 76 characters of printable ASCII, space and tab; "=" at a line's
// end is a soft break, "=XX" a byte.
std::optional<std::string> qp_decoded(std::string_view encoded) {
  std::string text;
  while (!encoded.empty()) {
    const std::size_t end = encoded.find("\r\n");
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view line = encoded.substr(0, end);
    encoded.remove_prefix(end + 2);
    if (line.size() > 76) return std::nullopt;
    if (!line.empty() && (line.back() == ' ' || line.back() == '\t')) return std::nullopt;
    const bool soft = line.ends_with('=');
    if (soft) line.remove_suffix(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
      const auto byte = static_cast<unsigned char>(line[i]);
      if (byte == '=') {
        if (i + 2 >= line.size()) return std::nullopt;
        const int high = hex_value(line[i + 1]);
        const int low = hex_value(line[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        text += static_cast<char>(high * 16 + low);
        i += 2;
      } else if ((byte >= 0x21 && byte <= 0x7E) || byte == ' ' || byte == '\t') {
        text += static_cast<char>(byte);
      } else {
        return std::nullopt;
      }
    }
    if (!soft) text += '\n';
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::string lines = mf::base64_lines(bytes);
  for (std::size_t start = 0; start < lines.size();) {
    const std::size_t end = lines.find("\r\n", start);
    FUZZ_REQUIRE(end != std::string::npos && end - start <= 76);
    start = end + 2;
  }
  const auto decoded = mf::base64_decoded(lines);
  FUZZ_REQUIRE(decoded && std::equal(decoded->begin(), decoded->end(), bytes.begin(), bytes.end()));

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto arbitrary = mf::base64_decoded(text)) {
    const auto again = mf::base64_decoded(mf::base64_lines(*arbitrary));
    FUZZ_REQUIRE(again && *again == *arbitrary);
  }

  // The text part's lines are separated by LF; the last line's LF is
  // implied.
  const std::string qp = mf::quoted_printable(text);
  const auto back = qp_decoded(qp);
  FUZZ_REQUIRE(back);
  std::string expected(text);
  if (!expected.empty() && !expected.ends_with('\n')) expected += '\n';
  FUZZ_REQUIRE(*back == expected);
  return 0;
}
