// The console command interpreter on arbitrary bytes, as a line ended by
// NUL (as the verifier hands it over) and as a line ended by CR (as the
// console does).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz_support.hpp"
#include "process_command.hpp"

namespace {

// Runs `body` followed by `terminator`, held in a heap block of exactly that
// size, so that a read past the terminator is caught by AddressSanitizer.
void run_line(const std::uint8_t* body, std::size_t size, std::uint8_t terminator) {
  std::unique_ptr<unsigned char[]> line(new unsigned char[size + 1]);
  std::unique_ptr<unsigned char[]> original(new unsigned char[size + 1]);
  if (size > 0) std::memcpy(line.get(), body, size);
  line[size] = terminator;
  std::memcpy(original.get(), line.get(), size + 1);

  const status_t status = vartle::process_command(line.get());

  // The dispatcher folds every routine failure into STATUS_ERROR.
  FUZZ_REQUIRE(status == STATUS_OK || status == STATUS_ERROR || status == STATUS_COMMAND_DEPRECATED);
  // The line is only read.
  FUZZ_REQUIRE(std::memcmp(line.get(), original.get(), size + 1) == 0);
}

std::size_t length_before(const std::uint8_t* data, std::size_t size, bool stop_at_cr) {
  std::size_t length = 0;
  while (length < size && data[length] != '\0' && !(stop_at_cr && data[length] == '\r')) ++length;
  return length;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  discard_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Each line ends at its one terminator: the NUL line may hold CRs, the CR
  // line holds neither NUL nor CR before its end.
  run_line(data, length_before(data, size, false), '\0');
  run_line(data, length_before(data, size, true), '\r');
  return 0;
}
