#pragma once
// Letter case of ASCII text, as protocols and file name endings compare it:
// only A-Z and a-z are letters, whatever the locale, and every other byte
// stays as it is.
#include <string>
#include <string_view>

namespace sondrel {

// `text` with A-Z made a-z.
std::string ascii_lowercase(std::string_view text);

// Whether `a` and `b` are the same but for the case of ASCII letters.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace sondrel
