// The interactive console fed arbitrary characters through the test port:
// echo, line editing, the 20-byte receive buffer, lines ended by CR or by
// a full buffer, and every finished line through the float's own command
// table. The task never returns; the test port ends it when the script of
// characters runs out.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.hpp"

extern "C" {
#include "test_port.h"
}

namespace {

// Enough for any line editing, and few enough characters that the port's
// 16-bit transmission counter cannot wrap: a character makes at most four
// transmissions.
constexpr std::size_t kMaxCharacters = 4096;

// The transmit buffer holds 300 bytes with the text's terminating NUL, so
// no transmission is longer than 299 bytes.
constexpr std::uint16_t kMaxTransmission = 299;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  discard_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxCharacters) size = kMaxCharacters;
  std::vector<test_port_step_t> steps(size);
  for (std::size_t i = 0; i < size; ++i) steps[i] = {1u, data[i]};

  test_port_Reset();
  test_port_Run_Console(steps.data(), static_cast<std::uint16_t>(size));

  // Every wake-up took exactly its one character, through the right port
  // and handles, and the prompt at least was sent.
  FUZZ_REQUIRE(test_port_Rx_Calls() == size);
  FUZZ_REQUIRE(test_port_Misuses() == 0);
  FUZZ_REQUIRE(test_port_Tx_Count() >= 1);
  FUZZ_REQUIRE(test_port_Tx_Longest() <= kMaxTransmission);
  return 0;
}
