// The console command interpreter on arbitrary bytes, as a line ended by
// NUL (as the verifier hands it over) and as a line ended by CR (as the
// console does). Each line also runs through a second build of the same
// interpreter made without its parse record: both must print the same
// bytes and return the same status, so the record changes nothing. The
// record is read after every line and must agree with what was printed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "dependencies/cli.h"
#include "dependencies/cmdtable.h"
#include "fuzz_support.hpp"

// The interpreter built with CLI_PARSE_RECORD 0, under other names.
extern "C" status_t unrecorded_cli_Process_Command(const uint8_t* rcv_buffer);

namespace {

// Runs `run` with the C stdout stream pointed at memory, and returns its
// status and every byte it printed.
template <typename Run>
std::pair<status_t, std::string> captured(Run run) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* stream = ::open_memstream(&data, &size);
  FUZZ_REQUIRE(stream != nullptr);
  std::FILE* const real = stdout;
  stdout = stream;
  const status_t status = run();
  std::fflush(stream);
  stdout = real;
  std::fclose(stream);
  std::string printed(data, size);
  std::free(data);
  return {status, std::move(printed)};
}

std::size_t table_rows() {
  std::size_t rows = 0;
  while (command_table[rows].mnemonic != nullptr) ++rows;
  return rows;
}

// What the record says must match what the interpreter printed.
void check_record(const cli_parse_record_t& record, status_t status, const std::string& printed, std::size_t length) {
  static const std::size_t rows = table_rows();
  FUZZ_REQUIRE(record.position <= length);
  FUZZ_REQUIRE(record.fields_read <= CLI_MAX_PARAMS);
  for (std::size_t i = 0; i < record.fields_read; ++i) {
    FUZZ_REQUIRE(record.fields[i].start <= record.fields[i].end && record.fields[i].end <= length);
  }
  FUZZ_REQUIRE(record.row == CLI_ROW_NONE || record.row < rows);
  const bool not_found = printed.starts_with("Command Not Found");
  const bool invalid = printed == "Invalid Parameter Value\r\n\r\n";
  switch (record.kind) {
    case CLI_PARSE_ACCEPTED:
      FUZZ_REQUIRE(status == STATUS_OK || status == STATUS_COMMAND_DEPRECATED);
      FUZZ_REQUIRE(record.row != CLI_ROW_NONE && record.stop <= length);
      FUZZ_REQUIRE(record.status == status);
      break;
    case CLI_PARSE_EMPTY_LINE:
      FUZZ_REQUIRE(status == STATUS_OK && printed == "\r\n");
      break;
    case CLI_PARSE_HELP:
      FUZZ_REQUIRE(status == STATUS_OK && printed.starts_with("Command List\r\n"));
      break;
    case CLI_PARSE_HELP_MORE:
      FUZZ_REQUIRE(status == STATUS_OK && printed.starts_with("More Command List\r\n"));
      break;
    case CLI_PARSE_NO_MNEMONIC:
    case CLI_PARSE_MNEMONIC_TOO_LONG:
    case CLI_PARSE_NO_SUCH_COMMAND:
      FUZZ_REQUIRE(status == STATUS_ERROR && not_found && record.row == CLI_ROW_NONE);
      break;
    case CLI_PARSE_NOT_A_DIGIT:
    case CLI_PARSE_SIGN_WITHOUT_DIGIT:
    case CLI_PARSE_BELOW_MIN:
    case CLI_PARSE_ABOVE_MAX:
    case CLI_PARSE_MISSING_VALUE:
    case CLI_PARSE_LINE_ENDS_EARLY:
      FUZZ_REQUIRE(status == STATUS_ERROR && invalid && record.row != CLI_ROW_NONE);
      FUZZ_REQUIRE(record.field == CLI_FIELD_FIRST_VALUE || record.field == CLI_FIELD_SECOND_VALUE);
      break;
    case CLI_PARSE_ROUTINE_FAILED:
      FUZZ_REQUIRE(status == STATUS_ERROR && printed.starts_with("Error Executing Command"));
      break;
    default:
      FUZZ_REQUIRE(false);
  }
}

// Runs `body` followed by `terminator`, held in a heap block of exactly that
// size, so that a read past the terminator is caught by AddressSanitizer.
void run_line(const std::uint8_t* body, std::size_t size, std::uint8_t terminator) {
  std::unique_ptr<unsigned char[]> line(new unsigned char[size + 1]);
  std::unique_ptr<unsigned char[]> original(new unsigned char[size + 1]);
  if (size > 0) std::memcpy(line.get(), body, size);
  line[size] = terminator;
  std::memcpy(original.get(), line.get(), size + 1);

  const auto [status, printed] = captured([&] { return cli_Process_Command(line.get()); });
  cli_parse_record_t record;
  cli_Parse_Record_Get(&record);

  // The dispatcher folds every routine failure into STATUS_ERROR.
  FUZZ_REQUIRE(status == STATUS_OK || status == STATUS_ERROR || status == STATUS_COMMAND_DEPRECATED);
  // The line is only read.
  FUZZ_REQUIRE(std::memcmp(line.get(), original.get(), size + 1) == 0);
  check_record(record, status, printed, size);

  // The build without the record prints and returns the same.
  const auto [plain_status, plain_printed] = captured([&] { return unrecorded_cli_Process_Command(line.get()); });
  FUZZ_REQUIRE(plain_status == status);
  FUZZ_REQUIRE(plain_printed == printed);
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
