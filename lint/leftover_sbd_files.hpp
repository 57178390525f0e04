// SBD files left in the output folder by an earlier, longer run.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

#include "diagnostic.hpp"

namespace sondrel::lint {

// The numbers of the existing files named as sbd_file_name names them for
// `output_name` ("NAME.N.sbd", N in decimal without leading zeros) whose N
// is `message_count` or more, in ascending order. Fails with why none
// could be looked for: the name is empty or names a folder, or its folder
// cannot be listed.
std::expected<std::vector<std::size_t>, std::string> leftover_sbd_numbers(const std::string& output_name,
                                                                          std::size_t message_count);

// The warnings for the file as a whole about what the search found: one
// per leftover number, or the one that says why no file was looked for.
std::vector<Diagnostic> leftover_warnings(const std::string& output_name, std::size_t message_count,
                                          const std::expected<std::vector<std::size_t>, std::string>& numbers);

}  // namespace sondrel::lint
