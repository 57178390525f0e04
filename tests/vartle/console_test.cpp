/*
 * Runs the console task against a test port that plays a script of wake-ups and received bytes,
 * then checks what was sent, what reached standard output and which command routine was called
 * with which parameters. A typed string becomes a script, run_console clears the previous results
 * and runs it under capture, and collect copies the port's record into a Session. The port's
 * record and last_call are shared by all tests, so last_call has to be examined before the next
 * run clears it. The OutputMessage tests leave the console out and call cli_Output_Message
 * directly, reading the same port record.
 */
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture_stdout.hpp"

extern "C" {
#include "cli.h"
#include "parser_table.h"
#include "test_port.h"
}

namespace {

// What the console prints before its prompt; the test port's version
// banner is one line of its own.
const std::string kBanner =
    "\r\n"
    "test port version\r\n"
    "\r\n"
    "\r\n"
    "Console Command Line Interface\r\n"
    "Enter '?' for command list\r\n"
    "Command format: <mnemonic> <param1> <param2>\r\n"
    "\r\n";
// Expected as one transmission of five bytes, unlike the echo, which goes out byte by byte.
const std::string kPrompt = "jex> ";
const std::string kOk = "\r\n";
const std::string kInvalid = "Invalid Parameter Value\r\n\r\n";
const std::string kNotFound = "Command Not Found - Enter '?' for a command list\r\n\r\n";

// The leading 0 makes the wait report that nothing came, where typed() puts 1; the byte beside it
// then has no meaning.
constexpr test_port_step_t kNothingArrived{0u, 0u};

// Walks the string by its size, so a NUL inside it becomes a step like any other byte.
std::vector<test_port_step_t> typed(const std::string& bytes) {
  std::vector<test_port_step_t> steps;
  for (const char byte : bytes) {
    steps.push_back({1u, static_cast<uint8_t>(byte)});
  }
  return steps;
}

// Joins scripts in the order written. The left one is taken by value and extended, so the caller's
// vector stays as it was.
std::vector<test_port_step_t> operator+(std::vector<test_port_step_t> a, const std::vector<test_port_step_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Session {
  std::vector<std::string> transmissions;  // each one whole, so its length shows
  std::string output;                      // standard output, where the port's bytes also go
  // One receive is expected per byte that arrived: "ACA 16" and its CR make 7.
  uint16_t rx_calls;
  uint16_t misuses;
  // Runs parallel to transmissions: the same index is the same transmission.
  std::vector<uint8_t> ports;
};

// Copies the bytes out of the port's record, so a Session stays valid after a later run resets the
// port. That lets one test compare two runs.
Session collect(const std::string& output) {
  Session session{};
  session.output = output;
  for (uint16_t i = 0; i < test_port_Tx_Count(); ++i) {
    // A null pointer stands for a transmission that was counted but not kept. The failure is
    // recorded and copying ends there, with the earlier ones still in the Session.
    const test_port_tx_t* tx = test_port_Tx(i);
    EXPECT_NE(tx, nullptr) << "transmission " << i << " not kept";
    if (tx == nullptr) {
      break;
    }
    // Built from pointer and length, since the bytes are not treated as a terminated string.
    session.transmissions.emplace_back(reinterpret_cast<const char*>(tx->bytes), tx->length);
    session.ports.push_back(tx->port);
  }
  session.rx_calls = test_port_Rx_Calls();
  session.misuses = test_port_Misuses();
  return session;
}

// Both resets come before the run, so whatever is found afterwards belongs to it; a null
// last_call.routine then proves that this run called no routine. The number of steps is passed in
// 16 bits, so a script must stay below 65536 steps.
Session run_console(const std::vector<test_port_step_t>& steps) {
  last_call = {};
  test_port_Reset();
  const std::string output =
      captured_stdout([&] { test_port_Run_Console(steps.data(), static_cast<uint16_t>(steps.size())); });
  return collect(output);
}

// Gives the echo as the port should see it: "4\r\n" becomes three strings, with CR and LF sent
// separately.
std::vector<std::string> singles(const std::string& bytes) {
  std::vector<std::string> result;
  for (const char byte : bytes) {
    result.emplace_back(1, byte);
  }
  return result;
}

std::vector<std::string> prompt_then(const std::vector<std::string>& echoes) {
  std::vector<std::string> result{kPrompt};
  result.insert(result.end(), echoes.begin(), echoes.end());
  return result;
}

// The braces hold two pointers, which cannot be list elements of type int32_t, so the vector is
// built from the range between them. Slots beyond num_of_in_params are left out, and a count of 0
// gives an empty vector.
std::vector<int32_t> params_of(const routine_call_t& call) {
  return {call.params.input_params, call.params.input_params + call.params.num_of_in_params};
}

TEST(Console, TypedCommandIsEchoedByteByByteThenDispatched) {
  const Session session = run_console(typed("ACA 16\r"));

  // Nine transmissions: the prompt, six characters, CR and LF. The CR typed at the end is answered
  // with both.
  EXPECT_EQ(session.transmissions, prompt_then(singles("ACA 16\r\n")));
  EXPECT_EQ(session.ports, std::vector<uint8_t>(session.transmissions.size(), 1u));
  // The echo and its CR LF reach the line before the dispatcher's report.
  EXPECT_EQ(session.output, kBanner + kPrompt + "ACA 16\r\n" + kOk);
  ASSERT_NE(last_call.routine, nullptr);
  EXPECT_STREQ(last_call.routine, "aca");
  EXPECT_EQ(params_of(last_call), std::vector<int32_t>{16});
  EXPECT_EQ(session.rx_calls, 7u);
  EXPECT_EQ(session.misuses, 0u);
}

// Covers a value out of range (17 is one above ACA's upper bound), an unknown mnemonic and a good
// command. No prompt appears between them, and the last line still works after two errors.
TEST(Console, PromptIsSentOnceAfterTheBanner) {
  const Session session = run_console(typed("ACA 17\rXYZ\rACC\r"));

  EXPECT_EQ(session.transmissions, prompt_then(singles("ACA 17\r\nXYZ\r\nACC\r\n")));
  EXPECT_EQ(session.output, kBanner + kPrompt + "ACA 17\r\n" + kInvalid + "XYZ\r\n" + kNotFound + "ACC\r\n" + kOk);
  ASSERT_NE(last_call.routine, nullptr);
  EXPECT_STREQ(last_call.routine, "acc");
}

struct EditCase {
  std::string name;
  std::string typed;
  std::string echoed;  // every byte sent after the prompt, one transmission each
  std::string report;  // the dispatcher's report of the resulting line
  // Null where the line must not reach a routine; params is not looked at in that case.
  const char* routine;
  std::vector<int32_t> params;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class Editing : public testing::TestWithParam<EditCase> {};

// The echo is checked twice: as single transmissions, and as part of standard output, where its
// place between prompt and report shows.
TEST_P(Editing, EchoesAndCollectsByTheByte) {
  const EditCase& c = GetParam();
  const Session session = run_console(typed(c.typed));

  EXPECT_EQ(session.transmissions, prompt_then(singles(c.echoed)));
  EXPECT_EQ(session.output, kBanner + kPrompt + c.echoed + c.report);
  if (c.routine == nullptr) {
    EXPECT_EQ(last_call.routine, nullptr);
  } else {
    ASSERT_NE(last_call.routine, nullptr);
    EXPECT_STREQ(last_call.routine, c.routine);
    EXPECT_EQ(params_of(last_call), c.params);
  }
  EXPECT_EQ(session.misuses, 0u);
}

// A rubbed-out character is echoed as BS, space, BS: step back, blank it, step back again. The
// control bytes are written in octal because such an escape ends after three digits; "\x1BA" would
// take the A as a further digit. The NUL case gives its length, 7, since the string would
// otherwise end at the NUL. In "ACA\t4" the tab does not separate, so the whole word is looked up
// and not found.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Editing,
    testing::Values(
        // BS on an empty line sends nothing and the line starts afresh.
        EditCase{"BackspaceOnEmptyLine", "\bACA 4\r", "ACA 4\r\n", kOk, "aca", {4}},
        // BS after two characters rubs out the second: "AX" becomes "A".
        EditCase{"BackspaceAfterTwo", "AX\bCA 4\r", "AX\b \bCA 4\r\n", kOk, "aca", {4}},
        // The second BS finds the line empty again and sends nothing.
        EditCase{"BackspaceTwiceAfterOne", "A\b\bACA 4\r", "A\b \bACA 4\r\n", kOk, "aca", {4}},
        // TAB is collected without echo, so the parameter holds a tab.
        EditCase{"TabCollectedNotEchoed", "ACA 4\t\r", "ACA 4\r\n", kInvalid, nullptr, {}},
        EditCase{"TabJoinsMnemonic", "ACA\t4\r", "ACA4\r\n", kNotFound, nullptr, {}},
        // ESC is echoed and then overwritten by the next character.
        EditCase{"EscEchoedNotCollected", "AC\033A 4\r", "AC\033A 4\r\n", kOk, "aca", {4}},
        EditCase{"DelNeitherEchoedNorCollected", "AC\177A 4\r", "ACA 4\r\n", kOk, "aca", {4}},
        EditCase{"NulNeitherEchoedNorCollected", std::string("AC\0A 4\r", 7), "ACA 4\r\n", kOk, "aca", {4}},
        // LF is echoed and collected like any character: a line that
        // starts with it is an empty line.
        EditCase{"LfEchoedAndCollected", "\nACA 4\r", "\nACA 4\r\n", kOk, nullptr, {}},
        EditCase{"LfInsideParameter", "ACA 4\n\r", "ACA 4\n\r\n", kInvalid, nullptr, {}}),
    [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST(Console, TwentiethCharacterDispatchesAtOnceWithoutCrLf) {
  // Twenty characters, the last field running up to the buffer's end.
  const std::string line = "EEP 1234567 89ABCDEF";
  // 3 + 1 + 7 + 1 + 8 characters. A shorter line would never be dispatched here, as the script
  // sends no CR.
  ASSERT_EQ(line.size(), 20u);

  const Session full = run_console(typed(line));
  EXPECT_EQ(full.transmissions, prompt_then(singles(line)));
  EXPECT_EQ(full.output, kBanner + kPrompt + line + kOk);
  ASSERT_NE(last_call.routine, nullptr);
  EXPECT_STREQ(last_call.routine, "eep");
  // The second value does not fit a positive int32_t: the same 32 bits read as signed are
  // -1985229329.
  EXPECT_EQ(params_of(last_call), (std::vector<int32_t>{0x1234567, static_cast<int32_t>(0x89ABCDEFu)}));

  // Collecting restarts at index 0: the next line is read from the start.
  const Session next = run_console(typed(line + "ACA 4\r"));
  EXPECT_EQ(next.transmissions, prompt_then(singles(line + "ACA 4\r\n")));
  EXPECT_EQ(next.output, kBanner + kPrompt + line + kOk + "ACA 4\r\n" + kOk);
  ASSERT_NE(last_call.routine, nullptr);
  EXPECT_STREQ(last_call.routine, "aca");
  EXPECT_EQ(params_of(last_call), std::vector<int32_t>{4});
}

// A full buffer without any space is still looked up and reported, directly behind the echo as no
// CR LF is sent, and the following line starts clean.
TEST(Console, TwentyCharactersOfOneWordAreNotFound) {
  const std::string line(20, 'A');
  const Session session = run_console(typed(line + "ACC\r"));
  EXPECT_EQ(session.output, kBanner + kPrompt + line + kNotFound + "ACC\r\n" + kOk);
}

// Eleven steps carry seven bytes; the four empty wake-ups fall before, within and after the line.
// The outcome is compared with that of the same line typed without pauses.
TEST(Console, NothingArrivedChangesNothing) {
  const Session plain = run_console(typed("ACA 16\r"));
  const Session waited = run_console(std::vector<test_port_step_t>{kNothingArrived} + typed("AC") +
                                     std::vector<test_port_step_t>{kNothingArrived, kNothingArrived} + typed("A 16\r") +
                                     std::vector<test_port_step_t>{kNothingArrived});

  EXPECT_EQ(waited.transmissions, plain.transmissions);
  EXPECT_EQ(waited.output, plain.output);
  // No receive is attempted on a wake-up that reports nothing.
  EXPECT_EQ(waited.rx_calls, 7u);
  EXPECT_EQ(waited.misuses, 0u);
  ASSERT_NE(last_call.routine, nullptr);
  EXPECT_STREQ(last_call.routine, "aca");
  EXPECT_EQ(params_of(last_call), std::vector<int32_t>{16});
}

TEST(Console, RestartAfterAnUnfinishedLineStartsEmpty) {
  (void)run_console(typed("ACA 1"));
  // Had the five characters of the first run survived, this line would read "ACA 1CC" and be
  // refused as an invalid parameter instead of an unknown command.
  const Session session = run_console(typed("CC\r"));
  EXPECT_EQ(session.output, kBanner + kPrompt + "CC\r\n" + kNotFound);
}

// Passes the text as an argument to "%s", so a percent sign in it would not be taken as a format.
// Exactly one transmission on port 1 is expected, even for an empty text.
std::string output_message(const std::string& text) {
  test_port_Reset();
  (void)captured_stdout([&] { cli_Output_Message("%s", text.c_str()); });
  EXPECT_EQ(test_port_Tx_Count(), 1u);
  const test_port_tx_t* tx = test_port_Tx(0);
  if (tx == nullptr) {
    return {};
  }
  EXPECT_EQ(tx->port, 1u);
  return {reinterpret_cast<const char*>(tx->bytes), tx->length};
}

// 299 is the longest text sent as it is; length 0 still has to produce a transmission, one without
// bytes.
TEST(OutputMessage, SendsTextsUpTo299CharactersWhole) {
  for (const std::size_t length : {0u, 1u, 298u, 299u}) {
    const std::string text(length, 'x');
    EXPECT_EQ(output_message(text), text) << length;
  }
}

// 300 is the first length replaced, one past the limit checked above. The text is dropped as a
// whole, with no part of it sent.
TEST(OutputMessage, ReplacesLongerTexts) {
  const std::string too_long = "MESSAGE NOT OUTPUT, STRING TOO LONG\r\n";
  ASSERT_EQ(too_long.size(), 37u);
  for (const std::size_t length : {300u, 301u, 4096u}) {
    EXPECT_EQ(output_message(std::string(length, 'x')), too_long) << length;
  }
}

// Mixes a string, a negative number and a padded hexadecimal one: 255 comes out as 000000FF.
TEST(OutputMessage, FormatsItsArguments) {
  test_port_Reset();
  (void)captured_stdout([] { cli_Output_Message("%s %d 0x%08X\r\n", "DTD", -5, 255u); });
  ASSERT_EQ(test_port_Tx_Count(), 1u);
  const test_port_tx_t* tx = test_port_Tx(0);
  ASSERT_NE(tx, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(tx->bytes), tx->length), "DTD -5 0x000000FF\r\n");
}

// Two parts of 150 make 300 characters, just over the limit, from a format of four.
TEST(OutputMessage, LongFormattedTextIsReplaced) {
  // The limit applies to the formatted text, not to the format.
  const std::string part(150, 'y');
  test_port_Reset();
  (void)captured_stdout([&] { cli_Output_Message("%s%s", part.c_str(), part.c_str()); });
  ASSERT_EQ(test_port_Tx_Count(), 1u);
  const test_port_tx_t* tx = test_port_Tx(0);
  ASSERT_NE(tx, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(tx->bytes), tx->length),
            "MESSAGE NOT OUTPUT, STRING TOO LONG\r\n");
}

}  // namespace
