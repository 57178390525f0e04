/*
 * Feeds a MessageReader from strings in memory and checks what each next() yields: a message body
 * or a FrameProblem. The read function given to the reader stands for the input: it returns the
 * number of bytes copied, 0 at the end and a negative number on failure. Most problems cost only
 * the frame they occur in, so many streams put a good message after the bad one to show that the
 * reader finds its place again. The later tests cover the bound on headers, a failing read and the
 * look at what is already buffered.
 */
#include "message_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

namespace sondrel::lsp {
namespace {

using Result = std::variant<std::string, FrameProblem>;

// Reads `stream` through a reader that gets at most `chunk` bytes a read,
// and returns every result up to the end.
std::vector<Result> read_all(std::string_view stream, std::size_t chunk, std::size_t most = kMostContentLength) {
  std::size_t at = 0;
  MessageReader reader(
      [&](char* buffer, std::size_t size) {
        // Once the stream is used up this is 0, which the reader takes as the end of input.
        const std::size_t n = std::min({size, chunk, stream.size() - at});
        std::copy_n(stream.data() + at, n, buffer);
        at += n;
        return static_cast<long>(n);
      },
      most);
  std::vector<Result> results;
  for (;;) {
    auto next = reader.next();
    if (next) {
      results.emplace_back(std::move(*next));
      continue;
    }
    results.emplace_back(next.error());
    // After these three nothing more can come, so the loop must stop here. Any other problem is
    // recorded and reading goes on with the next frame.
    if (next.error() == FrameProblem::end_of_input || next.error() == FrameProblem::truncated ||
        next.error() == FrameProblem::read_failed) {
      return results;
    }
  }
}

std::string framed(std::string_view body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

TEST(MessageReaderTest, FramesAndProblems) {
  using enum FrameProblem;
  struct Case {
    std::string name;
    std::string stream;
    std::vector<Result> expected;
  };
  // Bodies are limited to 100 bytes here, so 200 are too large and get skipped, and 2147483648 is
  // reported first as too large, then as truncated when the input ends during the skip. A length
  // of 23 digits, beyond 64 bits, counts as a bad number instead.
  const std::vector<Case> cases = {
      {"two messages", framed("{\"a\":1}") + framed("[]"), {"{\"a\":1}", "[]", end_of_input}},
      {"other fields and any case",
       "content-type: application/vscode-jsonrpc; charset=utf-8\r\nCONTENT-LENGTH:  2 \r\n\r\n{}",
       {"{}", end_of_input}},
      {"bare line feeds", "Content-Length: 2\n\n{}", {"{}", end_of_input}},
      {"blank lines between", "\r\n" + framed("{}") + "\r\n\r\n" + framed("{}"), {"{}", "{}", end_of_input}},
      {"a body holding CR LF CR LF", framed("{\r\n\r\n}"), {"{\r\n\r\n}", end_of_input}},
      {"no Content-Length", "Content-Type: x\r\n\r\n" + framed("{}"), {no_content_length, "{}", end_of_input}},
      {"a length that is no number",
       "Content-Length: 1e3\r\n\r\n" + framed("{}"),
       {bad_content_length, "{}", end_of_input}},
      {"a negative length", "Content-Length: -2\r\n\r\n" + framed("{}"), {bad_content_length, "{}", end_of_input}},
      {"an overflowing length",
       "Content-Length: 99999999999999999999999\r\n\r\n" + framed("{}"),
       {bad_content_length, "{}", end_of_input}},
      {"too large, skipped", framed(std::string(200, 'x')) + framed("{}"), {too_large, "{}", end_of_input}},
      {"2 GB announced, input ends", "Content-Length: 2147483648\r\n\r\n{\"jsonrpc\"", {too_large, truncated}},
      {"body cut short", "Content-Length: 10\r\n\r\n{}", {truncated}},
      {"header cut short", "Content-Length: 10\r\n", {truncated}},
      {"empty input", "", {end_of_input}},
  };
  for (const Case& c : cases) {
    // Single bytes split every CR LF and every field name between reads, 7 cuts at shifting
    // places, and kReadSize can bring several frames at once. The results must not depend on it.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, kReadSize}) {
      SCOPED_TRACE(c.name + ", reads of " + std::to_string(chunk));
      EXPECT_EQ(read_all(c.stream, chunk, 100), c.expected);
    }
  }
}

TEST(MessageReaderTest, AHeaderWithoutEndIsDroppedInBoundedMemory) {
  // Far longer than any header, with no empty line until its end.
  const std::string stream = std::string(3 * kMostHeaderLength, 'h') + "\r\n\r\n" + framed("{}");
  const std::vector<Result> expected = {FrameProblem::header_too_long, "{}", FrameProblem::end_of_input};
  // Three times the limit still makes one problem, not one for each stretch dropped.
  EXPECT_EQ(read_all(stream, kReadSize), expected);
}

// A failure lasts: asking again gives the same answer, not an end of input.
TEST(MessageReaderTest, ReadFailureEndsTheStream) {
  MessageReader reader([](char*, std::size_t) { return -1L; });
  EXPECT_EQ(reader.next().error(), FrameProblem::read_failed);
  EXPECT_EQ(reader.next().error(), FrameProblem::read_failed);
}

TEST(MessageReaderTest, KnowsWhenAWholeMessageIsBuffered) {
  const std::string stream = framed("{}") + framed("[1]") + "Content-Length: 5\r\n\r\n{";
  std::size_t at = 0;
  MessageReader reader([&](char* buffer, std::size_t size) {
    const std::size_t n = std::min(size, stream.size() - at);
    std::copy_n(stream.data() + at, n, buffer);
    at += n;
    return static_cast<long>(n);
  });
  // Whole messages are waiting in the source, but the question only concerns bytes already read,
  // and none have been.
  EXPECT_FALSE(reader.has_buffered_message());
  EXPECT_EQ(*reader.next(), "{}");
  // The first read is expected to bring in more than the 23 bytes of the first frame, so "[1]" is
  // already here.
  EXPECT_TRUE(reader.has_buffered_message());
  EXPECT_EQ(*reader.next(), "[1]");
  EXPECT_FALSE(reader.has_buffered_message());  // the third is cut short
}

}  // namespace
}  // namespace sondrel::lsp
