// SBD files: their names, and writing one message to its file.
//
// A file holds exactly one message, byte for byte, and nothing else. It is
// created with the default permissions less the process's file-creation
// mask, truncated when it exists, never appended to and never opened
// exclusively.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include <unistd.h>

#include "io_error.hpp"
#include "write_all.hpp"

namespace sondrel {

// The output name exactly as given, ".", the index in decimal, ".sbd":
// "plan.txt" and 0 give "plan.txt.0.sbd", "" and 0 give ".0.sbd".
std::string sbd_file_name(const std::string& output_name, std::size_t index);

struct SbdFileFailure {
  enum class Stage { open, write } stage;
  IoError error;
};

// Creates or truncates the file at `path` and writes `message` to it whole,
// then closes it. A failed close counts as a failed write, since the bytes
// may not have reached the file. The open never waits: a FIFO or socket of
// that name fails it, with the system's error (no reader) or "the output
// file is a FIFO".
std::expected<void, SbdFileFailure> write_sbd_file(const std::string& path, std::span<const std::uint8_t> message,
                                                   WriteFunction write_function = ::write);

// The checked road's step for one message: writes the file named for
// `index`, then prints "new file created: " and the file name (bold when
// styling is active, control characters escaped). An open or write failure
// is a fatal stop, "Open failed" or "Write failed" with the system's error
// and the file name, and prints no creation line.
void write_announced_sbd_file(const std::string& output_name, std::size_t index,
                              std::span<const std::uint8_t> message);

}  // namespace sondrel
