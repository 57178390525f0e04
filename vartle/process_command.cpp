/*
 * Hands command lines to cli_Process_Command with a NUL at their end: one form copies the text to
 * add it, another writes it into the caller's buffer for the call.
 */
#include "process_command.hpp"

#include <string>

#include "dependencies/cli.h"
#include "parse_record.hpp"

namespace vartle {

status_t process_command(const unsigned char* line) { return cli_Process_Command(line); }

status_t process_command(std::string_view command) {
  static std::string line;
  // Allocates only when a line outgrows the capacity kept from earlier calls.
  line.assign(command);
  return process_command(reinterpret_cast<const unsigned char*>(line.c_str()));
}

status_t process_command_in_place(std::string_view command, char& after) {
  const char kept = after;
  after = '\0';
  const status_t status = process_command(reinterpret_cast<const unsigned char*>(command.data()));
  after = kept;
  return status;
}

ParseRecord last_parse_record() {
  ParseRecord record;
  cli_Parse_Record_Get(&record);
  return record;
}

}  // namespace vartle
