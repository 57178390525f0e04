/*
 * Compares the input with each output path by file identity, so different names for one file still
 * match.
 */
#include "input_guard.hpp"

#include "sbd_file.hpp"

namespace sondrel {

std::expected<void, IoError> check_input_is_spared(const std::string& input_path, const std::string& output_name,
                                                   std::size_t file_count) {
  struct stat input{};
  // Without files to write or an input that stat() can find, there is nothing to compare.
  if (file_count == 0 || ::stat(input_path.c_str(), &input) != 0) return {};
  for (std::size_t index = 0; index < file_count; ++index) {
    const std::string path = sbd_file_name(output_name, index);
    struct stat output{};
    if (::stat(path.c_str(), &output) == 0 && is_same_file(output, input)) {
      return std::unexpected(IoError::message("the output file is the input file").about(path));
    }
  }
  return {};
}

}  // namespace sondrel
