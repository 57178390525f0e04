// Commands whose mnemonic is close to a word the float did not know.
#pragma once

#include <string>
#include <string_view>

namespace sondrel::lint {

// ": did you mean MIS?", ": did you mean MIS, MPS or MSN?": the first
// three mnemonics in table order among those at the smallest edit distance
// from `word` (any case), which is at most one edit for a word of up to
// three characters and two for a longer one; empty when none is so close.
std::string suggestion_text(std::string_view word);

}  // namespace sondrel::lint
