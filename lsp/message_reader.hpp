// The framing of the protocol's messages on a byte stream: a header of
// "Name: value" lines, each ended by CR LF, an empty line, then exactly
// Content-Length bytes of JSON.
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace sondrel::lsp {

// The largest message body taken. A longer one is skipped as it comes in,
// never held: a Content-Length of gigabytes costs no memory.
inline constexpr std::size_t kMostContentLength = std::size_t{256} << 20;

// The longest header taken; a longer one is dropped up to its end.
inline constexpr std::size_t kMostHeaderLength = std::size_t{64} << 10;

// The most bytes asked for in one read.
inline constexpr std::size_t kReadSize = std::size_t{64} << 10;

enum class FrameProblem {
  end_of_input,        // the stream ended between messages
  truncated,           // the stream ended inside a message
  read_failed,         // reading the stream failed
  no_content_length,   // a header without Content-Length; its body, if any, is read as headers that follow
  bad_content_length,  // a Content-Length that is not a decimal number
  too_large,           // a Content-Length above the limit; the body is skipped by the next call
  header_too_long,     // a header longer than kMostHeaderLength; skipped up to its end
};

std::string_view problem_text(FrameProblem problem);

// Reads messages through `read` (as read(2): the bytes read into the
// buffer, 0 at the end of the stream, negative on failure; it is called
// again when interrupted is its business).
class MessageReader {
 public:
  using ReadFunction = std::function<long(char* buffer, std::size_t size)>;

  explicit MessageReader(ReadFunction read, std::size_t most_content_length = kMostContentLength);

  // The next message's body. After no_content_length, bad_content_length,
  // too_large and header_too_long reading may go on with the next message;
  // after the others the stream is done.
  std::expected<std::string, FrameProblem> next();

  // Whether a whole message is already read in, so that next() needs no read.
  bool has_buffered_message() const;

 private:
  // Reads up to `most` more bytes into the buffer; false at the end or on
  // failure.
  bool fill(std::size_t most = kReadSize);
  // Drops `count` bytes of the stream, buffered ones first, without holding them.
  bool skip(std::size_t count);
  void consume(std::size_t count);
  // The size of the header at the buffer's start with its ending empty
  // line, when it is all in.
  std::size_t header_end() const;

  ReadFunction read_;
  std::size_t most_content_length_;
  std::string buffer_;
  std::size_t start_ = 0;  // the unread part of buffer_ begins here
  bool failed_ = false;
  std::size_t to_skip_ = 0;  // bytes of a body too large, still to be dropped
};

}  // namespace sondrel::lsp
