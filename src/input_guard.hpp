// Keeping a run from writing its SBD files over its own input.
#pragma once

#include <cstddef>
#include <expected>
#include <string>

#include <sys/stat.h>

#include "io_error.hpp"

namespace sondrel {

// True when `a` and `b`, as stat() gives them, are one file: the same inode
// on the same device. Inode numbers repeat from one file system to another.
constexpr bool is_same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Fails with "the output file is the input file" and that file's name when
// one of the `file_count` SBD files this run would write from
// `output_name` (indices 0 up to file_count - 1) is the file at
// `input_path` itself: the same device and inode, whatever the names (a
// link, a symbolic link, "./plan" for "plan"). Called before the first SBD
// file is opened, so that nothing is written.
std::expected<void, IoError> check_input_is_spared(const std::string& input_path, const std::string& output_name,
                                                   std::size_t file_count);

}  // namespace sondrel
