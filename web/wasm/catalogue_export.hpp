// The command catalogue for the page's table.
#pragma once

#include <string>

namespace sondrel::web {

// Every row of the float's command table, in table order, as a JSON
// document: {"commands": [{"mnemonic", "base" (10 or 16), "range_checked",
// "listed" ("?" or "??"), "parameters": [{"min", "max"}...], "help"}...]}.
// Bounds are the stored values; a command without parameters has none.
std::string catalogue_json();

}  // namespace sondrel::web
