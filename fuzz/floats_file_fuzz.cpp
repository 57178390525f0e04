// The floats file on arbitrary bytes: it is read or refused, never
// reaching undefined behaviour; every mistake is one printable line that
// begins with the file's name and a line and column inside the text; and
// what a file that is read gives has passed every check: sound modem IDs,
// float names of printable ASCII, addresses fit for a mail header.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "floats_file.hpp"
#include "fuzz_support.hpp"
#include "header_fields.hpp"
#include "modem_id.hpp"

namespace {

bool printable_line(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return false;
    // U+0080-U+009F, the C1 controls, in UTF-8.
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) return false;
  }
  return true;
}

// "floats.toml:LINE:COLUMN: " with LINE within the text's lines and both
// from 1.
bool begins_with_place(std::string_view mistake, std::size_t lines) {
  constexpr std::string_view kPath = "floats.toml:";
  if (!mistake.starts_with(kPath)) return false;
  mistake.remove_prefix(kPath.size());
  std::size_t numbers[2] = {0, 0};
  for (std::size_t& number : numbers) {
    std::size_t digits = 0;
    while (!mistake.empty() && mistake.front() >= '0' && mistake.front() <= '9' && digits < 12) {
      number = number * 10 + static_cast<std::size_t>(mistake.front() - '0');
      mistake.remove_prefix(1);
      ++digits;
    }
    if (digits == 0 || number == 0 || mistake.empty() || mistake.front() != ':') return false;
    mistake.remove_prefix(1);
  }
  return numbers[0] <= lines && mistake.starts_with(" ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto file = sondrel::mail::parse_floats_file(text, "floats.toml");
  if (!file) {
    FUZZ_REQUIRE(!file.error().empty());
    const std::size_t lines = static_cast<std::size_t>(std::ranges::count(text, '\n')) + 1;
    for (const std::string& mistake : file.error()) {
      FUZZ_REQUIRE(printable_line(mistake));
      FUZZ_REQUIRE(begins_with_place(mistake, lines));
    }
    return 0;
  }
  for (const sondrel::mail::FloatEntry& entry : file->floats) {
    FUZZ_REQUIRE(!sondrel::mail_format::modem_id_fault(entry.modem));
    FUZZ_REQUIRE(!entry.name.empty());
    FUZZ_REQUIRE(std::ranges::all_of(entry.name, [](char c) { return c > 0x20 && c < 0x7F; }));
    FUZZ_REQUIRE(file->find(entry.name) != nullptr);
  }
  for (const auto& address : {file->gateway.to, file->gateway.from}) {
    if (address) FUZZ_REQUIRE(!sondrel::mail_format::address_fault(*address));
  }
  for (const auto& value : {file->gateway.smtp, file->gateway.user}) {
    if (value) FUZZ_REQUIRE(!sondrel::mail_format::header_value_fault(*value));
  }
  return 0;
}
