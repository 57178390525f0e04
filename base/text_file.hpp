// Reading a file whole: as bytes, or as the UTF-8 text of a command file.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "io_error.hpp"

namespace sondrel {

struct ReadFailure {
  bool open_failed;  // the file could not be opened
  IoError error;     // the operating-system error, or the UTF-8 message
};

// The whole content of the file at `path`, as it stands. Fails with the
// operating-system error when opening or reading fails, and with "out of
// memory" when a file of unknown size (a pipe, a device) outgrows half the
// machine's memory.
std::expected<std::string, ReadFailure> read_whole_file(const std::string& path);

// The same for what is left to read from the open descriptor `fd`, such
// as standard input's 0, which stays open.
std::expected<std::string, ReadFailure> read_whole_descriptor(int fd);

// The first `limit` bytes of the file at `path`, or all of it when it is
// shorter: however large the file, no more is read or held. Fails with the
// operating-system error when opening or reading fails.
std::expected<std::string, IoError> read_file_head(const std::string& path, std::size_t limit);

// The whole content of the command file at `path`, required to be valid
// UTF-8, for either road. A file that cannot be opened fails with the
// system's error about the path, marked as the fatal stop "failed to open
// file"; otherwise fails with the operating-system error when reading
// fails, and with "stream did not contain valid UTF-8" when the content is
// not UTF-8.
std::expected<std::string, IoError> read_command_file(const std::string& path);

// Whether `bytes` can be a command file's text: fails with "stream did not
// contain valid UTF-8" when they are not UTF-8, as read_command_file does.
std::expected<void, IoError> require_command_text(std::string_view bytes);

// Calls `on_line` for each line of `text`: lines end at each line feed,
// which belongs to no line, and lose one carriage return at their end. Text
// after the last line feed is a last line when it is not empty. An
// `on_line` that returns bool stops the walk by returning false.
template <typename OnLine>
void for_each_line(std::string_view text, OnLine&& on_line) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if constexpr (std::is_same_v<std::invoke_result_t<OnLine&, std::string_view>, bool>) {
      if (!on_line(line)) return;
    } else {
      on_line(line);
    }
  }
}

}  // namespace sondrel
