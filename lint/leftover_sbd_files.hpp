// SBD files left in the output folder by an earlier, longer run.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "diagnostic.hpp"

namespace sondrel::lint {

// The numbers of the existing files named as sbd_file_name names them for
// `output_name` ("NAME.N.sbd", N in decimal without leading zeros) whose N
// is `message_count` or more, in ascending order. A folder that cannot be
// listed gives none.
std::vector<std::size_t> leftover_sbd_numbers(const std::string& output_name, std::size_t message_count);

// One warning for the file as a whole per leftover number.
void add_leftover_warnings(FileReport& report, const std::string& output_name, std::size_t message_count,
                           const std::vector<std::size_t>& numbers, bool werror);

}  // namespace sondrel::lint
