// The entry through which the tool reaches the float's console command
// interpreter.
#pragma once

#include <string_view>

#include "dependencies/jex.h"

namespace vartle {

// Parses and runs one command line exactly as the float would, writing the
// interpreter's report for it to standard output.
// line: the command's bytes followed by one NUL; only read, not kept.
// The interpreter stops reading at the first NUL. Not re-entrant.
status_t process_command(const unsigned char* line);

// The same for `command`'s bytes, handed to the interpreter followed by one
// NUL, as it takes a line; a NUL inside the command ends the line there, as
// on the float. The copy goes into a buffer kept from call to call, so a
// check costs no allocation. Not re-entrant.
status_t process_command(std::string_view command);

// The same for `command` read where it stands, without a copy: `after` is
// the byte right after the command, which holds the NUL for the call and
// then gets its own value back.
status_t process_command_in_place(std::string_view command, char& after);

}  // namespace vartle
