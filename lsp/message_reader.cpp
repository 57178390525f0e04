#include "message_reader.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "ascii_case.hpp"

namespace sondrel::lsp {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

struct Header {
  bool has_length = false;
  std::optional<std::size_t> length;  // none when the value is not a number in range
};

// Reads the Content-Length of a header; other fields (Content-Type) are
// taken as they are.
Header parse_header(std::string_view header) {
  Header result;
  while (!header.empty()) {
    const std::size_t end = header.find('\n');
    const std::string_view line = header.substr(0, end);
    header.remove_prefix(end == std::string_view::npos ? header.size() : end + 1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos ||
        !equal_ignoring_ascii_case(trimmed(line.substr(0, colon)), "content-length")) {
      continue;
    }
    result.has_length = true;
    const std::string_view value = trimmed(line.substr(colon + 1));
    std::size_t length = 0;
    bool valid = !value.empty() && value.size() <= 18;  // no overflow below 10^18
    for (const char c : value) {
      if (c < '0' || c > '9') valid = false;
      length = length * 10 + static_cast<std::size_t>(c - '0');
    }
    result.length = valid ? std::optional(length) : std::nullopt;
  }
  return result;
}

}  // namespace

std::string_view problem_text(FrameProblem problem) {
  switch (problem) {
    case FrameProblem::end_of_input:
      return "end of input";
    case FrameProblem::truncated:
      return "the input ended inside a message";
    case FrameProblem::read_failed:
      return "reading the input failed";
    case FrameProblem::no_content_length:
      return "a message header without Content-Length";
    case FrameProblem::bad_content_length:
      return "a Content-Length that is not a number";
    case FrameProblem::too_large:
      return "a message larger than the server takes; skipped";
    case FrameProblem::header_too_long:
      return "a message header too long; skipped";
  }
  return "unknown problem";
}

MessageReader::MessageReader(ReadFunction read, std::size_t most_content_length)
    : read_(std::move(read)), most_content_length_(most_content_length) {}

bool MessageReader::fill(std::size_t most) {
  if (failed_) return false;
  // The read part is dropped first, once it is most of the buffer.
  if (start_ > 0 && start_ >= buffer_.size() / 2) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  const std::size_t old_size = buffer_.size();
  buffer_.resize(old_size + most);
  const long got = read_(buffer_.data() + old_size, most);
  buffer_.resize(old_size + static_cast<std::size_t>(std::max(got, 0L)));
  if (got < 0) failed_ = true;
  return got > 0;
}

void MessageReader::consume(std::size_t count) {
  start_ += count;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
}

bool MessageReader::skip(std::size_t count) {
  while (count > 0) {
    if (start_ == buffer_.size() && !fill()) return false;
    const std::size_t taken = std::min(count, buffer_.size() - start_);
    consume(taken);
    count -= taken;
    // Skipped bytes are never kept: the buffer holds one read at most.
    if (start_ == buffer_.size()) {
      buffer_.clear();
      start_ = 0;
    }
  }
  return true;
}

std::size_t MessageReader::header_end() const {
  // The header ends at an empty line: CR LF CR LF, or bare line feeds.
  const std::string_view unread = std::string_view(buffer_).substr(start_);
  for (std::size_t at = unread.find('\n'); at != std::string_view::npos; at = unread.find('\n', at + 1)) {
    if (at + 1 < unread.size() && unread[at + 1] == '\n') return at + 2;
    if (at + 2 < unread.size() && unread[at + 1] == '\r' && unread[at + 2] == '\n') return at + 3;
  }
  return std::string_view::npos;
}

bool MessageReader::has_buffered_message() const {
  if (to_skip_ > 0) return false;
  const std::size_t end = header_end();
  if (end == std::string_view::npos) return false;
  const Header header = parse_header(std::string_view(buffer_).substr(start_, end));
  return !header.length || buffer_.size() - start_ - end >= *header.length;
}

std::expected<std::string, FrameProblem> MessageReader::next() {
  if (to_skip_ > 0) {
    const std::size_t count = std::exchange(to_skip_, 0);
    if (!skip(count)) return std::unexpected(failed_ ? FrameProblem::read_failed : FrameProblem::truncated);
  }
  // Blank lines between messages are passed over.
  std::size_t end;
  for (;;) {
    while (start_ < buffer_.size() && (buffer_[start_] == '\r' || buffer_[start_] == '\n')) consume(1);
    end = header_end();
    if (end != std::string_view::npos) break;
    if (buffer_.size() - start_ > kMostHeaderLength) {
      // Dropped up to the next empty line, a read at a time.
      while (header_end() == std::string_view::npos) {
        const std::size_t keep = std::min<std::size_t>(buffer_.size() - start_, 2);
        consume(buffer_.size() - start_ - keep);
        if (!fill()) return std::unexpected(failed_ ? FrameProblem::read_failed : FrameProblem::truncated);
      }
      consume(header_end());
      return std::unexpected(FrameProblem::header_too_long);
    }
    const bool had_bytes = start_ < buffer_.size();
    if (!fill()) {
      if (failed_) return std::unexpected(FrameProblem::read_failed);
      return std::unexpected(had_bytes ? FrameProblem::truncated : FrameProblem::end_of_input);
    }
  }
  const Header header = parse_header(std::string_view(buffer_).substr(start_, end));
  consume(end);
  if (!header.has_length) return std::unexpected(FrameProblem::no_content_length);
  if (!header.length) return std::unexpected(FrameProblem::bad_content_length);
  const std::size_t length = *header.length;
  if (length > most_content_length_) {
    // Told at once; the body is skipped on the way to the next message.
    to_skip_ = length;
    return std::unexpected(FrameProblem::too_large);
  }
  if (buffer_.size() - start_ < length) {
    // The body goes into a buffer of its size, read straight to its end,
    // so that a large one is neither grown read by read nor copied out.
    buffer_.erase(0, start_);
    start_ = 0;
    buffer_.reserve(length);
    while (buffer_.size() < length) {
      if (!fill(length - buffer_.size())) {
        return std::unexpected(failed_ ? FrameProblem::read_failed : FrameProblem::truncated);
      }
    }
  }
  std::string body;
  if (start_ == 0 && buffer_.size() == length) {
    body.swap(buffer_);  // the body is all the buffer holds: handed over, not copied
  } else {
    body.assign(buffer_, start_, length);
    consume(length);
  }
  return body;
}

}  // namespace sondrel::lsp
