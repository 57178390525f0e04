/*
 * Words the closing line from the finished tally; counted fits each noun to its number, as in "1
 * file" but "0 files".
 */
#include "inspection_tally.hpp"

#include <fmt/core.h>

#include "counted.hpp"

namespace sondrel::inspect {

std::string summary_line(const InspectionTally& tally) {
  return fmt::format("summary: {}, {} sound, {}, {} deprecated, {} refused", counted(tally.files, "file"),
                     counted(tally.sound_messages, "message"), counted(tally.commands, "command"), tally.deprecated,
                     tally.refused);
}

}  // namespace sondrel::inspect
