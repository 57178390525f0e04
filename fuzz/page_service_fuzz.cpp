// The language service's functions the browser page's editor calls, on
// arbitrary text and positions: the hover, the completions, the quick
// fixes and the message marks of the text, with CR LF shown as line breaks
// or not. No undefined behaviour; every result is UTF-8, and each range in
// it runs forwards, the message marks in the order of the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "unicode.hpp"

extern "C" {
const char* sondrel_service_result_data();
std::size_t sondrel_service_result_size();
void sondrel_service_open(const char* bytes, std::size_t size, int crlf_folded);
void sondrel_service_hover(std::size_t at);
void sondrel_service_completion(std::size_t at);
void sondrel_service_code_actions(std::size_t from, std::size_t to);
void sondrel_service_message_marks();
}

namespace {

std::string_view result() { return {sondrel_service_result_data(), sondrel_service_result_size()}; }

// The number after each `"key":` in the result, in order.
std::vector<std::size_t> numbers_after(std::string_view key) {
  std::vector<std::size_t> found;
  const std::string pattern = "\"" + std::string(key) + "\":";
  for (std::size_t at = result().find(pattern); at != std::string_view::npos; at = result().find(pattern, at + 1)) {
    std::size_t value = 0;
    for (std::size_t i = at + pattern.size(); i < result().size() && result()[i] >= '0' && result()[i] <= '9'; ++i) {
      value = value * 10 + static_cast<std::size_t>(result()[i] - '0');
    }
    found.push_back(value);
  }
  return found;
}

// The result is UTF-8 and JSON's null, an object or a list, and each of
// its ranges runs forwards; with `in_order`, each after the one before.
void check_result(bool in_order) {
  FUZZ_REQUIRE(sondrel::is_valid_utf8(result()));
  FUZZ_REQUIRE(result() == "null" || (result().starts_with("{") && result().ends_with("}")) ||
               (result().starts_with("[") && result().ends_with("]")));
  const std::vector<std::size_t> from = numbers_after("from");
  const std::vector<std::size_t> to = numbers_after("to");
  FUZZ_REQUIRE(from.size() == to.size());
  for (std::size_t i = 0; i < from.size(); ++i) {
    FUZZ_REQUIRE(from[i] <= to[i]);
    if (in_order && i > 0) FUZZ_REQUIRE(to[i - 1] <= from[i]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  discard_stdout();
  return 0;
}

// The first byte says whether CR LF is shown as a line break, the next
// four are two positions; the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::size_t first = data[1] | (data[2] << 8);
  const std::size_t second = data[3] | (data[4] << 8);
  const std::string_view text(reinterpret_cast<const char*>(data) + 5, size - 5);
  // A copy of its own, as the page hands it over: a read past its end is
  // seen.
  auto* bytes = static_cast<char*>(std::malloc(text.size() + 1));
  FUZZ_REQUIRE(bytes != nullptr);
  std::memcpy(bytes, text.data(), text.size());
  sondrel_service_open(bytes, text.size(), data[0] & 1);
  std::free(bytes);
  sondrel_service_hover(first);
  check_result(false);
  sondrel_service_completion(first);
  check_result(false);
  sondrel_service_code_actions(first, second);
  check_result(false);
  sondrel_service_message_marks();
  check_result(true);
  return 0;
}
