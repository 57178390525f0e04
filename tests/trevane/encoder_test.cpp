// The SBD message encoder and the batching, byte for byte.
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batching.hpp"
#include "process_file.hpp"
#include "vec_to_xmsg.hpp"

namespace {

using trevane::ProcessingError;
using trevane::SbdMessage;

// Copies by iterator, so NUL bytes survive as long as the string was built with an explicit
// length.
SbdMessage bytes(const std::string& text) { return SbdMessage(text.begin(), text.end()); }

// A frame built independently of the encoder, for long payloads.
SbdMessage frame(const std::string& payload) {
  SbdMessage message;
  message.reserve(3 + payload.size() + 4);
  message.push_back('X');
  message.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
  message.push_back(static_cast<std::uint8_t>(payload.size() & 0xFF));
  message.insert(message.end(), payload.begin(), payload.end());
  // The sum covers the start mark, both length bytes and the payload, but not the '$'. For "MPS 2"
  // it is 88 + 0 + 5 + 322 = 415, which is 0x9F modulo 256.
  const unsigned sum = std::accumulate(message.begin(), message.end(), 0u) % 256;
  // Each half of the sum is added to '0', so 10 to 15 become the characters ':' to '?', not
  // letters: 0x9F is written "9?".
  message.insert(message.end(),
                 {'$', static_cast<std::uint8_t>('0' + sum / 16), static_cast<std::uint8_t>('0' + sum % 16), '>'});
  return message;
}

TEST(VecToXmsg, EncodesBatchesByteForByte) {
  struct Case {
    std::vector<std::string> batch;
    SbdMessage expected;
  };
  // The literals contain NUL length bytes, so each gives its size, which is the payload plus 7. An
  // empty first command still adds its separator, making a payload of 6 from "" and "MPS 2".
  for (const Case& c : {
           Case{{"MPS 2", "MIS 1 500"}, bytes(std::string("X\x00\x0fMPS 2;MIS 1 500$=3>", 22))},
           Case{{"MPS 2"}, bytes(std::string("X\x00\x05MPS 2$9?>", 12))},
           Case{{""}, bytes(std::string("X\x00\x00$58>", 7))},  // the shortest message, S = 0x58
           Case{{"e"},
                bytes(std::string("X\x00\x01"
                                  "e$;>>",
                                  8))},  // S = 0xBE: digits ";" and ">"
           Case{{"", "MPS 2"}, bytes(std::string("X\x00\x06;MPS 2$=;>", 13))},
           Case{{"A;B\tC\x7f"}, frame("A;B\tC\x7f")},  // copied unchanged, nothing escaped
       }) {
    auto message = trevane::vec_to_xmsg(c.batch);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message, c.expected);
  }
}

TEST(VecToXmsg, PayloadSizesAroundTheCapacity) {
  // 255 and 256 are the sizes where the high length byte goes from 0 to 1; 263 is the largest
  // payload accepted.
  for (const std::size_t size : {255u, 256u, 262u, 263u}) {
    auto message = trevane::vec_to_xmsg({std::string(size, 'A')});
    ASSERT_TRUE(message.has_value()) << size;
    EXPECT_EQ(*message, frame(std::string(size, 'A')));
    EXPECT_EQ((*message)[1], size >= 256 ? 0x01 : 0x00) << size;
  }
  // 263 payload bytes and 7 of framing make 270, and 263 is 0x0107 in the length field.
  auto full = trevane::vec_to_xmsg({std::string(263, 'A')});
  EXPECT_EQ(full->size(), 270u);
  EXPECT_EQ((*full)[1], 0x01);
  EXPECT_EQ((*full)[2], 0x07);

  for (const std::vector<std::string>& batch : std::vector<std::vector<std::string>>{
           {std::string(264, 'A')},
           {std::string(5000, 'A')},
           {std::string(131, 'A'), std::string(132, 'A')},  // 264 with the separator
       }) {
    auto message = trevane::vec_to_xmsg(batch);
    ASSERT_FALSE(message.has_value());
    EXPECT_EQ(message.error(), ProcessingError::InputTooLarge);
  }
}

// The 5001-byte batch breaks both rules and must still report the bad byte. In the first batch the
// bad byte comes last, so the check has to reach the end of the batch.
TEST(VecToXmsg, NonAsciiIsReportedBeforeSize) {
  for (const std::vector<std::string>& batch : std::vector<std::vector<std::string>>{
           {"MPS 2", "MIS 1 500", "MPS 2\x80"},
           {"\xc3\xa9"},
           {std::string(5000, 'A') + "\xff"},
       }) {
    auto message = trevane::vec_to_xmsg(batch);
    ASSERT_FALSE(message.has_value());
    EXPECT_EQ(message.error(), ProcessingError::InvalidAscii);
  }
}

TEST(ProcessingErrorText, IsTheDisplayForm) {
  EXPECT_EQ(trevane::text(ProcessingError::InvalidAscii), "invalid ascii");
  EXPECT_EQ(trevane::text(ProcessingError::InputTooLarge), "input too large");
}

// The payloads of the messages, each as text.
std::vector<std::string> payloads(const std::vector<SbdMessage>& messages) {
  std::vector<std::string> result;
  for (const SbdMessage& message : messages) {
    // The length is stored high byte first. The message must have at least three bytes for this
    // read.
    const std::size_t length = message[1] * 256u + message[2];
    EXPECT_EQ(message.size(), length + 7);
    // Comparing with a rebuilt frame checks the marks and the checksum as well as the payload.
    // EXPECT is used because ASSERT needs a function returning void.
    EXPECT_EQ(message, frame(std::string(message.begin() + 3, message.begin() + 3 + length)));
    result.emplace_back(message.begin() + 3, message.begin() + 3 + length);
  }
  return result;
}

// Joins commands from `from` up to but not including `to`; the separator depends on position, so
// empty commands keep theirs.
std::string joined(const std::vector<std::string>& commands, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to; ++i) text += (i == from ? "" : ";") + commands[i];
  return text;
}

TEST(CmdStringsToXmsgs, FormsBatchesAtTheLimit) {
  struct Case {
    std::vector<std::string> commands;
    std::vector<std::size_t> batch_ends;  // index one past each batch's last command
  };
  const std::string a100(100, 'a');
  for (const Case& c : {
           Case{std::vector<std::string>(40, "MIS 1 500"), {26, 40}},
           Case{{a100, std::string(161, 'b')}, {2}},     // running total 263
           Case{{a100, std::string(162, 'b')}, {1, 2}},  // running total would be 264
           Case{{std::string(262, 'a'), "M"}, {1, 2}},
           Case{{std::string(263, 'a'), "M", "N"}, {1, 3}},
           Case{{"", "MPS 2"}, {2}},
           Case{{}, {}},
       }) {
    auto messages = trevane::cmd_strings_to_xmsgs(c.commands);
    ASSERT_TRUE(messages.has_value());
    std::vector<std::string> expected;
    std::size_t from = 0;
    for (const std::size_t end : c.batch_ends) {
      expected.push_back(joined(c.commands, from, end));
      from = end;
    }
    EXPECT_EQ(payloads(*messages), expected);

    // The same messages, each with the commands of its batch.
    auto with_commands = trevane::messages_with_commands(c.commands);
    ASSERT_TRUE(with_commands.has_value());
    ASSERT_EQ(with_commands->size(), messages->size());
    from = 0;
    for (std::size_t i = 0; i < messages->size(); ++i) {
      const std::vector<std::string> batch(c.commands.begin() + from, c.commands.begin() + c.batch_ends[i]);
      EXPECT_EQ((*with_commands)[i].commands, batch);
      EXPECT_EQ((*with_commands)[i].bytes, (*messages)[i]);
      from = c.batch_ends[i];
    }
  }
  auto forty = trevane::cmd_strings_to_xmsgs(std::vector<std::string>(40, "MIS 1 500"));
  EXPECT_EQ((*forty)[0].size(), 266u);
  EXPECT_EQ((*forty)[1].size(), 146u);
}

TEST(CmdStringsToXmsgs, AllOrNothingWithTheEarliestError) {
  struct Case {
    std::vector<std::string> commands;
    ProcessingError expected;
  };
  std::vector<std::string> long_list(100, "MIS 1 500");
  long_list.back() += "\xc3\xa9";
  for (const Case& c : {
           Case{long_list, ProcessingError::InvalidAscii},
           Case{{"MPS 2", std::string(264, 'a'), "MPS 2"}, ProcessingError::InputTooLarge},
           Case{{std::string(264, 'a'), "\xff"}, ProcessingError::InputTooLarge},
           Case{{"\xff", std::string(264, 'a')}, ProcessingError::InvalidAscii},
       }) {
    auto messages = trevane::cmd_strings_to_xmsgs(c.commands);
    ASSERT_FALSE(messages.has_value());
    EXPECT_EQ(messages.error(), c.expected);
    auto with_commands = trevane::messages_with_commands(c.commands);
    ASSERT_FALSE(with_commands.has_value());
    EXPECT_EQ(with_commands.error(), c.expected);
  }
}

TEST(UncheckedCommandLines, OnlyTheFirstCharacterMakesAComment) {
  // A line goes when its very first character is '!', '/' or ';', or when it is empty; an indented
  // "//" is sent. Just one CR before the LF is dropped, so "A\rB\r\r\n" keeps its second CR, and a
  // last line needs no LF.
  EXPECT_EQ(trevane::unchecked_command_lines("! a\n/x\n;b\n\n= heading =\n  // sent\nMPS 2  \r\nA\rB\r\r\nlast"),
            (std::vector<std::string>{"= heading =", "  // sent", "MPS 2  ", "A\rB\r", "last"}));
  EXPECT_EQ(trevane::unchecked_command_lines(""), std::vector<std::string>{});
  // The byte order mark is now the first character, so the line is not a comment.
  EXPECT_EQ(trevane::unchecked_command_lines("\xef\xbb\xbf// x\n"), std::vector<std::string>{"\xef\xbb\xbf// x"});
}

}  // namespace
