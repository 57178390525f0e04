/*
 * Builds the echo line in one string; the separator goes before each message but the first, so an
 * empty list leaves just "[]".
 */
#include "message_echo.hpp"

#include "byte_escape.hpp"

namespace sondrel {

std::string render_message_list(const std::vector<trevane::SbdMessage>& messages) {
  std::string out = "[";
  for (std::size_t i = 0; i < messages.size(); ++i) {
    if (i != 0) out += ", ";
    out += "b\"";
    append_escaped(out, std::string_view(reinterpret_cast<const char*>(messages[i].data()), messages[i].size()));
    out += '"';
  }
  out += ']';
  return out;
}

}  // namespace sondrel
