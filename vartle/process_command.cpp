#include "process_command.hpp"

#include "dependencies/cli.h"

namespace vartle {

status_t process_command(const unsigned char* line) { return cli_Process_Command(line); }

}  // namespace vartle
