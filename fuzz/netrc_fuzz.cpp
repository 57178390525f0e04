// The ~/.netrc reader on arbitrary text: no undefined behaviour, and the
// entry found for a login named is one with that login or with none.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "netrc.hpp"

namespace mail = sondrel::mail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::string_view host : {"mail.example.org", "MAIL.example.org", "127.0.0.1"}) {
    const auto any = mail::find_netrc_login(text, host, std::nullopt);
    const auto ops = mail::find_netrc_login(text, host, std::string("ops"));
    if (ops && ops->login) FUZZ_REQUIRE(*ops->login == "ops");
    // A login named can only narrow what is found.
    if (!any) FUZZ_REQUIRE(!ops);
  }
  return 0;
}
