// Reading SBD messages back: every message the encoder makes is sound and
// gives back its commands; every damaged one is caught, at its first wrong
// field.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batching.hpp"
#include "frame_check.hpp"
#include "vec_to_xmsg.hpp"

namespace trevane {

// GoogleTest finds this by argument-dependent lookup, so it must be in the namespace of
// FrameFault. Without it, a failed comparison could not show the fields in readable form.
void PrintTo(const FrameFault& fault, std::ostream* out) {
  *out << "{field " << static_cast<int>(fault.field) << ", offset " << fault.offset << ", expected " << fault.expected
       << ", found " << (fault.found ? std::to_string(*fault.found) : "none") << "}";
}

}  // namespace trevane

namespace {

using trevane::FrameFault;
using trevane::FrameField;
using trevane::SbdMessage;

SbdMessage bytes(const std::string& text) { return SbdMessage(text.begin(), text.end()); }

// A failed encoding is recorded here and gives an empty message, so the caller never reads a
// missing value.
SbdMessage encoded(std::vector<std::string> batch) {
  auto message = trevane::vec_to_xmsg(std::move(batch));
  EXPECT_TRUE(message.has_value());
  return message.value_or(SbdMessage{});
}

// A random command: mostly short, sometimes up to the largest a message
// takes; any 7-bit byte but the separator, NUL and control bytes included.
std::string random_command(std::mt19937& random) {
  // About one command in ten draws its length from 0 to 263, the rest from 0 to 12, so lists mix
  // commands that nearly fill a message with many that share one.
  std::uniform_int_distribution<int> kind(0, 9);
  const std::size_t length = kind(random) == 0 ? std::uniform_int_distribution<std::size_t>(0, 263)(random)
                                               : std::uniform_int_distribution<std::size_t>(0, 12)(random);
  std::uniform_int_distribution<int> byte(0, 0x7E);
  std::string command;
  while (command.size() < length) {
    const int b = byte(random);
    // The draw stops at 0x7E and ';' is replaced by 0x7F, so every 7-bit value except the
    // separator is equally likely.
    command += static_cast<char>(b == ';' ? 0x7F : b);
  }
  return command;
}

TEST(FrameCheck, EveryEncodedMessageIsSoundAndGivesBackItsCommandsInOrder) {
  // The fixed seed lets a failing iteration be repeated.
  std::mt19937 random(20240611);
  std::size_t messages_seen = 0;
  for (int iteration = 0; iteration < 3000; ++iteration) {
    std::vector<std::string> commands(std::uniform_int_distribution<std::size_t>(1, 60)(random));
    for (std::string& command : commands) command = random_command(random);

    auto messages = trevane::cmd_strings_to_xmsgs(commands);
    ASSERT_TRUE(messages.has_value()) << iteration;
    // Commands from all messages of a list are gathered in one vector, so the comparison also
    // catches a command lost, repeated or moved where one message ends and the next begins.
    std::vector<std::string> read_back;
    for (const SbdMessage& message : *messages) {
      ASSERT_EQ(trevane::check_frame(message), std::nullopt) << iteration;
      const auto payload = trevane::locate_payload(message);
      ASSERT_TRUE(payload.has_value()) << iteration;
      for (const std::string_view command : trevane::split_payload(*payload)) read_back.emplace_back(command);
    }
    ASSERT_EQ(read_back, commands) << iteration;
    messages_seen += messages->size();
  }
  // Each list gives at least one message, so more than 3000 messages from 3000 lists proves that
  // some list was split.
  EXPECT_GT(messages_seen, 3000u);  // the lists did span several messages
}

// Sound messages at the edges: the shortest, checksum digits that look like
// a separator and an end mark, control bytes, a payload of 256 and the
// largest message.
std::vector<SbdMessage> sound_samples() {
  return {encoded({""}),
          encoded({"MPS 2", "MIS 1 500"}),
          encoded({"e"}),
          encoded({"A\tB\x7f", "\x01"}),
          encoded({std::string(256, 'A')}),
          encoded({std::string(263, 'z')})};
}

TEST(FrameCheck, EveryTruncationAppendedByteAndSingleByteChangeIsUnsound) {
  for (const SbdMessage& message : sound_samples()) {
    ASSERT_EQ(trevane::check_frame(message), std::nullopt);
    // Stops before the full size, since the whole message is sound; size 0 checks the empty input.
    for (std::size_t size = 0; size < message.size(); ++size) {
      EXPECT_NE(trevane::check_frame(std::span(message).first(size)), std::nullopt) << "cut to " << size;
    }
    for (int extra = 0; extra < 256; ++extra) {
      SbdMessage longer = message;
      longer.push_back(static_cast<std::uint8_t>(extra));
      EXPECT_NE(trevane::check_frame(longer), std::nullopt) << "appended " << extra;
    }
    for (std::size_t offset = 0; offset < message.size(); ++offset) {
      // Adding 1 to 255 modulo 256 gives every other value of the byte. A changed payload byte
      // shifts the sum by the same nonzero amount, so the stored checksum can no longer match.
      for (int delta = 1; delta < 256; ++delta) {
        SbdMessage changed = message;
        changed[offset] = static_cast<std::uint8_t>(changed[offset] + delta);
        EXPECT_NE(trevane::check_frame(changed), std::nullopt) << "offset " << offset << " +" << delta;
      }
    }
  }
}

// A frame whose length field, checksum and marks are right, whatever its
// payload: for faults the encoder itself would refuse to make.
SbdMessage framed(const std::string& payload) {
  SbdMessage message;
  message.reserve(payload.size() + 7);
  message.push_back('X');
  message.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
  message.push_back(static_cast<std::uint8_t>(payload.size() & 0xFF));
  message.insert(message.end(), payload.begin(), payload.end());
  // Must be taken before the '$' is added, because the checksum covers only the start mark, length
  // field and payload.
  const std::uint8_t sum = trevane::byte_sum(message);
  message.insert(message.end(), {'$', trevane::checksum_digit(sum >> 4), trevane::checksum_digit(sum & 0xF), '>'});
  return message;
}

TEST(FrameCheck, NamesTheFirstWrongField) {
  struct Case {
    SbdMessage message;
    FrameFault expected;
  };
  const std::string good("X\x00\x0fMPS 2;MIS 1 500$=3>", 22);
  // Changes one byte in a copy and leaves the checksum as it was; `good` stays intact for the next
  // case.
  auto with = [&](std::size_t offset, char byte) {
    std::string text = good;
    text[offset] = byte;
    return bytes(text);
  };
  // The expected value is worked out from the bytes received. Cut to 21 bytes, the message should
  // carry 21 - 7 = 14, but its field says 15. Changing 'M' to 'N' raises the sum from 0xD3 to
  // 0xD4, so the fault is reported at the low checksum digit, not at the payload byte. The last
  // two cases have correct checksums and fail on size or on a byte above 0x7F; offset 8 is 3
  // header bytes plus 5.
  for (const Case& c : {
           Case{{}, {FrameField::start_mark, 0, 'X', std::nullopt}},
           Case{with(0, 'x'), {FrameField::start_mark, 0, 'X', 'x'}},
           Case{bytes(std::string("X\x00\x00$5", 5)), {FrameField::minimum_size, 0, 7, 5}},
           Case{bytes(good.substr(0, 21)), {FrameField::length_field, 1, 14, 15}},
           Case{bytes(good + ">"), {FrameField::length_field, 1, 16, 15}},
           Case{with(1, '\x01'), {FrameField::length_field, 1, 15, 256 + 15}},
           Case{with(18, '#'), {FrameField::checksum_mark, 18, '$', '#'}},
           Case{with(19, '<'), {FrameField::checksum_high, 19, '=', '<'}},
           Case{with(20, '4'), {FrameField::checksum_low, 20, '3', '4'}},
           Case{with(21, '<'), {FrameField::end_mark, 21, '>', '<'}},
           Case{with(3, 'N'), {FrameField::checksum_low, 20, '4', '3'}},  // a payload byte changed: S is 0xD4
           Case{framed(std::string(264, 'A')), {FrameField::maximum_size, 0, 270, 271}},
           Case{framed("MPS 2\x80;MIS"), {FrameField::payload_byte, 8, 0x7F, 0x80}},
       }) {
    EXPECT_EQ(trevane::check_frame(c.message), c.expected) << std::string(c.message.begin(), c.message.end());
  }
}

// A wrong checksum does not hide the payload, so the commands of a damaged message can still be
// shown.
TEST(FrameCheck, PayloadIsLocatedWhenTheLengthFieldAgreesWithTheSize) {
  const SbdMessage good = bytes(std::string("X\x00\x0fMPS 2;MIS 1 500$=3>", 22));
  SbdMessage bad_checksum = good;
  // Offset 19 holds the high checksum digit, '=' in the sound message.
  bad_checksum[19] = '0';
  for (const SbdMessage& message : {good, bad_checksum}) {
    const auto payload = trevane::locate_payload(message);
    ASSERT_TRUE(payload.has_value());
    EXPECT_EQ(std::string(payload->begin(), payload->end()), "MPS 2;MIS 1 500");
  }
  // One byte short, the size no longer agrees with the length field; 6 bytes are fewer than the
  // framing alone needs.
  EXPECT_EQ(trevane::locate_payload(std::span(good).first(21)), std::nullopt);
  EXPECT_EQ(trevane::locate_payload(std::span(good).first(6)), std::nullopt);
  EXPECT_EQ(trevane::locate_payload(SbdMessage{}), std::nullopt);
}

TEST(FrameCheck, SplitPayloadIsTheInverseOfJoining) {
  struct Case {
    std::string payload;
    std::vector<std::string_view> commands;
  };
  // The result has one command more than the payload has separators: ";a;;b;" has four and gives
  // five, the empty ones at both ends included. An empty payload is therefore one empty command,
  // not none, which matches how a batch holding just "" is encoded.
  for (const Case& c : {
           Case{"", {""}},
           Case{"MPS 2", {"MPS 2"}},
           Case{"MPS 2;MIS 1 500", {"MPS 2", "MIS 1 500"}},
           Case{";a;;b;", {"", "a", "", "b", ""}},
       }) {
    EXPECT_EQ(trevane::split_payload(bytes(c.payload)), c.commands) << c.payload;
  }
}

}  // namespace
