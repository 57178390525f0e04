// The entry through which the tool reaches the float's console command
// interpreter.
#pragma once

#include "dependencies/jex.h"

namespace vartle {

// Parses and runs one command line exactly as the float would, writing the
// interpreter's report for it to standard output.
// line: the command's bytes followed by one NUL; only read, not kept.
// The interpreter stops reading at the first NUL. Not re-entrant.
status_t process_command(const unsigned char* line);

}  // namespace vartle
