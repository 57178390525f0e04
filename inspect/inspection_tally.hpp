// What a run of the inspector found, counted over every file, for its
// closing summary line.
#pragma once

#include <cstddef>
#include <string>

namespace sondrel::inspect {

struct InspectionTally {
  std::size_t files = 0;           // every file named, readable or not
  std::size_t sound_messages = 0;  // files whose frame is sound
  std::size_t commands = 0;        // commands of every located payload
  std::size_t deprecated = 0;      // commands the interpreter accepted as deprecated
  std::size_t refused = 0;         // commands the interpreter rejected
};

// "summary: 3 files, 2 messages sound, 25 commands, 1 deprecated, 1 refused"
std::string summary_line(const InspectionTally& tally);

}  // namespace sondrel::inspect
