/*
 * Walks the command table once, appending one JSON object per row and turning flag bits into the
 * base, range-check and listing fields.
 */
#include "catalogue_export.hpp"

#include <fmt/core.h>

#include "dependencies/cmdtable.h"
#include "json_text.hpp"

namespace sondrel::web {

std::string catalogue_json() {
  std::string out = "{\"commands\": [";
  // The table carries no count: a row with a null mnemonic ends it.
  for (const cmd_entry_t* row = command_table; row->mnemonic != nullptr; ++row) {
    if (row != command_table) out += ",";
    out += "\n{\"mnemonic\": ";
    append_json_string(out, row->mnemonic);
    out += fmt::format(", \"base\": {}, \"range_checked\": {}, \"listed\": \"{}\", \"parameters\": [",
                       (row->flags & CLI_FLAGS_PARAMS_DECIMAL) != 0 ? 10 : 16,
                       (row->flags & CLI_FLAGS_PARAMS_NO_RANGE_CHECK) == 0,
                       (row->flags & CLI_FLAGS_PARAMS_HELP_MORE) != 0 ? "??" : "?");
    // A minimum of CLI_PARAM_NONE ends the list early; p is tested first, so a row with
    // CLI_MAX_PARAMS parameters needs no end mark.
    for (unsigned p = 0; p < CLI_MAX_PARAMS && row->min_value[p] != CLI_PARAM_NONE; ++p) {
      if (p != 0) out += ", ";
      out += fmt::format("{{\"min\": {}, \"max\": {}}}", row->min_value[p], row->max_value[p]);
    }
    out += "], \"help\": ";
    append_json_string(out, row->help_string);
    out += "}";
  }
  out += "\n]}\n";
  return out;
}

}  // namespace sondrel::web
