// The interpreter's record of how it parsed the last line, for the front
// ends that explain a refusal where it happened (the linter). The record
// says what the interpreter decided and where; it never changes what the
// interpreter prints or returns.
#pragma once

#include "dependencies/cli.h"

namespace vartle {

using ParseRecord = cli_parse_record_t;
using FieldRecord = cli_field_record_t;

// The record of the last line process_command (or one of its forms with the
// report set aside) ran. Reads the interpreter's state: not re-entrant.
ParseRecord last_parse_record();

}  // namespace vartle
