// The modem ID check on arbitrary text: an ID is accepted exactly when it
// is 15 ASCII digits whose last is the Luhn check digit of the first 14,
// and the reason for refusing one is a printable line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.hpp"
#include "modem_id.hpp"

namespace mf = sondrel::mail_format;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view id(reinterpret_cast<const char*>(data), size);
  const auto fault = mf::modem_id_fault(id);
  const bool digits =
      id.size() == mf::kModemIdDigits && std::ranges::all_of(id, [](char c) { return c >= '0' && c <= '9'; });
  const bool sound = digits && mf::luhn_check_digit(id.substr(0, mf::kModemIdDigits - 1)) == id.back();
  FUZZ_REQUIRE(sound == !fault);
  if (fault) {
    FUZZ_REQUIRE(!fault->empty());
    for (std::size_t i = 0; i < fault->size(); ++i) {
      const auto byte = static_cast<unsigned char>((*fault)[i]);
      FUZZ_REQUIRE(byte >= 0x20 && byte != 0x7F);
      FUZZ_REQUIRE(!(byte == 0xC2 && i + 1 < fault->size() && static_cast<unsigned char>((*fault)[i + 1]) < 0xA0));
    }
  }
  if (digits) {
    const char check = mf::luhn_check_digit(id.substr(0, mf::kModemIdDigits - 1));
    FUZZ_REQUIRE(check >= '0' && check <= '9');
  }
  return 0;
}
