// The message echo line, SBD file names, and writing a whole buffer.
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input_guard.hpp"
#include "message_echo.hpp"
#include "sbd_file.hpp"
#include "write_all.hpp"

namespace {

using trevane::SbdMessage;

SbdMessage bytes(const std::string& text) { return SbdMessage(text.begin(), text.end()); }

TEST(MessageEcho, RendersEveryByteClass) {
  struct Case {
    std::uint8_t byte;
    std::string shown;
  };
  for (const Case& c : {
           Case{0x0A, "\\n"},
           Case{0x0D, "\\r"},
           Case{0x09, "\\t"},
           Case{0x5C, "\\\\"},
           Case{0x22, "\\\""},
           Case{0x00, "\\0"},
           Case{0x20, " "},
           Case{0x41, "A"},
           Case{0x27, "'"},
           Case{0x7E, "~"},
           Case{0x01, "\\x01"},
           Case{0x0B, "\\x0b"},
           Case{0x1F, "\\x1f"},
           Case{0x7F, "\\x7f"},
           Case{0x80, "\\x80"},
           Case{0xAB, "\\xab"},
           Case{0xFF, "\\xff"},
       }) {
    EXPECT_EQ(sondrel::render_message_list({SbdMessage{c.byte}}), "[b\"" + c.shown + "\"]") << int{c.byte};
  }
}

// The guard that keeps a run from writing over its input: inode numbers
// repeat across file systems, so a file on another device is another file.
TEST(InputGuard, OneFileIsOneInodeOnOneDevice) {
  struct stat input{};
  input.st_dev = 2049;
  input.st_ino = 131;
  struct stat other_device = input;
  other_device.st_dev = 2050;
  struct stat other_inode = input;
  other_inode.st_ino = 132;
  EXPECT_TRUE(sondrel::is_same_file(input, input));
  EXPECT_FALSE(sondrel::is_same_file(input, other_device));
  EXPECT_FALSE(sondrel::is_same_file(input, other_inode));
}

TEST(MessageEcho, ListsMessagesInOrder) {
  EXPECT_EQ(sondrel::render_message_list({}), "[]");
  EXPECT_EQ(sondrel::render_message_list(
                {bytes(std::string("X\x00\x0fMPS 2;MIS 1 500$=3>", 22)), bytes(std::string("X\x00\x00$58>", 7))}),
            "[b\"X\\0\\x0fMPS 2;MIS 1 500$=3>\", b\"X\\0\\0$58>\"]");
}

// Every name sbd_file_name writes reads back to its output name and index;
// no other name reads as an SBD file name.
TEST(SbdFileName, RoundTripsAndRefusesOtherNames) {
  struct Written {
    std::string output_name;
    std::size_t index;
    std::string name;
  };
  const std::size_t largest = 9999999999999999999u;  // kMostIndexDigits digits
  for (const Written& w : {
           Written{"plan.txt", 0, "plan.txt.0.sbd"},
           Written{"", 0, ".0.sbd"},
           Written{"dir/cmds", 10, "dir/cmds.10.sbd"},
           Written{"a b", 123456, "a b.123456.sbd"},
           Written{"p.1.sbd", 2, "p.1.sbd.2.sbd"},
           Written{"p", largest, "p." + std::to_string(largest) + ".sbd"},
       }) {
    EXPECT_EQ(sondrel::sbd_file_name(w.output_name, w.index), w.name);
    const auto parsed = sondrel::parse_sbd_file_name(w.name);
    ASSERT_TRUE(parsed) << w.name;
    EXPECT_EQ(parsed->output_name, w.output_name);
    EXPECT_EQ(parsed->index, w.index);
  }
  static_assert(sondrel::kMostIndexDigits == 19);
  for (const std::string name : {"p.02.sbd", "p..sbd", "p.-1.sbd", "p.+1.sbd", "p.2.sbd.txt", "p.2", "p.x.sbd", "0.sbd",
                                 "p.1 .sbd", ".sbd", "p.10000000000000000000.sbd", "p.00.sbd"}) {
    EXPECT_FALSE(sondrel::parse_sbd_file_name(name)) << name;
  }
}

// A scripted write(2): each call takes the next step, a byte count to accept
// or a negative errno to fail with, and records what it was offered.
struct ScriptedWrite {
  static inline std::vector<long> steps;
  static inline std::string accepted;
  static inline std::size_t calls = 0;

  static ssize_t write(int, const void* data, std::size_t count) {
    const long step = calls < steps.size() ? steps[calls] : static_cast<long>(count);
    ++calls;
    if (step < 0) {
      errno = static_cast<int>(-step);
      return -1;
    }
    const std::size_t taken = std::min<std::size_t>(static_cast<std::size_t>(step), count);
    accepted.append(static_cast<const char*>(data), taken);
    return static_cast<ssize_t>(taken);
  }
  static void reset(std::vector<long> script) {
    steps = std::move(script);
    accepted.clear();
    calls = 0;
  }
};

TEST(WriteAll, ContinuesAfterPartialAndInterruptedWrites) {
  const SbdMessage message = bytes(std::string("X\x00\x05MPS 2$9?>", 12));
  ScriptedWrite::reset({3, -EINTR, 1, -EINTR, -EINTR, 100});
  ASSERT_TRUE(sondrel::write_all(7, message, ScriptedWrite::write).has_value());
  EXPECT_EQ(ScriptedWrite::accepted, std::string(message.begin(), message.end()));
  EXPECT_EQ(ScriptedWrite::calls, 6u);
}

TEST(WriteAll, ReportsAWriteThatAcceptsNothingAndSystemErrors) {
  const SbdMessage message = bytes(std::string("X\x00\x05MPS 2$9?>", 12));
  ScriptedWrite::reset({4, 0});
  auto stalled = sondrel::write_all(7, message, ScriptedWrite::write);
  ASSERT_FALSE(stalled.has_value());
  EXPECT_EQ(stalled.error().text(), "failed to write whole buffer");
  EXPECT_EQ(ScriptedWrite::accepted, std::string("X\x00\x05M", 4));

  ScriptedWrite::reset({2, -ENOSPC});
  auto full = sondrel::write_all(7, message, ScriptedWrite::write);
  ASSERT_FALSE(full.has_value());
  EXPECT_EQ(full.error().text(), "No space left on device (os error 28)");
}

}  // namespace
