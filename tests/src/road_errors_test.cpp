// The roads shared by the program and the browser page return the failures
// that end a run as values, marked when they are fatal stops; they never
// end the process themselves.
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "lib.hpp"
#include "sbd_generation.hpp"
#include "text_file.hpp"

namespace {

namespace fs = std::filesystem;

// Gives each test its own folder with a valid one-command file in it, so that the library
// functions can be called directly on real paths.
class RoadErrors : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folder. Tests
    // within one process reuse the name, which works because TearDown removes the folder after
    // each of them.
    dir_ = fs::temp_directory_path() / ("road_errors_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    input_ = (dir_ / "commands.txt").string();
    std::FILE* file = std::fopen(input_.c_str(), "w");
    std::fputs("MPS 2\n", file);
    std::fclose(file);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  std::string input_;
};

TEST_F(RoadErrors, AnUnopenableCommandFileIsAMarkedValueOnBothRoads) {
  const std::string missing = (dir_ / "missing.txt").string();
  // The text holds only the system's message and the path. The words that mark a fatal stop are
  // kept apart from it, so a caller can tell the two kinds of failure without parsing text.
  const std::string expected = "No such file or directory (os error 2): " + missing;

  auto read = sondrel::read_command_file(missing);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().fatal_stop_words(), "failed to open file");
  EXPECT_EQ(read.error().text(), expected);

  auto verified = sondrel::verify_cmd_file(missing, false);
  ASSERT_FALSE(verified);
  EXPECT_EQ(verified.error().fatal_stop_words(), "failed to open file");
  EXPECT_EQ(verified.error().text(), expected);

  auto converted = sondrel::generate_unchecked(missing, (dir_ / "out").string());
  ASSERT_FALSE(converted);
  EXPECT_EQ(converted.error().fatal_stop_words(), "failed to open file");
  EXPECT_EQ(converted.error().text(), expected);
}

TEST_F(RoadErrors, SbdFilesThatCannotBeWrittenAreMarkedValues) {
  // The folder "no" is never created, so opening the first SBD file fails.
  const std::string unreachable = (dir_ / "no" / "out").string();
  auto generated = sondrel::generate_checked({"MPS 2"}, input_, unreachable);
  ASSERT_FALSE(generated);
  EXPECT_EQ(generated.error().fatal_stop_words(), "Open failed");
  EXPECT_EQ(generated.error().text(), "No such file or directory (os error 2): " + unreachable + ".0.sbd");

  // The input itself as an SBD file: refused before anything is written.
  fs::rename(input_, (dir_ / "c.0.sbd"));
  // The prefix is chosen so that the first message, index 0, lands on the renamed input: "c" plus
  // ".0.sbd".
  const std::string clash = (dir_ / "c").string();
  auto spared = sondrel::generate_checked({"MPS 2"}, (dir_ / "c.0.sbd").string(), clash);
  ASSERT_FALSE(spared);
  EXPECT_EQ(spared.error().fatal_stop_words(), "Open failed");
  EXPECT_EQ(spared.error().text(), "the output file is the input file: " + clash + ".0.sbd");
}

// The verifier on bytes in memory is the verifier on a file of those bytes:
// the same commands, or the same error.
TEST_F(RoadErrors, BytesInMemoryAreVerifiedAsTheFileHoldingThem) {
  const std::string path = (dir_ / "bytes.txt").string();
  // The list mixes accepted text, an unknown command and bytes that are not valid UTF-8, some of
  // them inside a remark. Each literal becomes a string up to its first NUL, so a case with a NUL
  // byte would need an explicit length.
  for (const std::string bytes : {
           "MPS 2\nMIS 1 500\n",
           "",
           "// only a remark\n",
           "MPS 2\nXYZ\nMIS 1 500\n",
           "MPS 2\rMIS 1 500\r",
           "\xFF",
           "// \xC0\x80 inside a remark\nMPS 2\n",
           "MPS 2\n\xED\xA0\x80\n",
       }) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    const auto from_file = sondrel::verify_cmd_file(path, false);
    const auto from_bytes = sondrel::verify_cmd_bytes(bytes, false);
    // This must stop the test on a mismatch, since the branches below read the value or the error
    // of both results on the strength of from_file alone.
    ASSERT_EQ(from_bytes.has_value(), from_file.has_value()) << testing::PrintToString(bytes);
    if (from_file) {
      EXPECT_EQ(*from_bytes, *from_file) << testing::PrintToString(bytes);
    } else {
      EXPECT_EQ(from_bytes.error().text(), from_file.error().text()) << testing::PrintToString(bytes);
      // Bytes in memory involve no file to open, so a failure here is about the content and
      // carries no fatal stop words.
      EXPECT_EQ(from_bytes.error().fatal_stop_words(), "");
    }
  }
}

TEST_F(RoadErrors, ErrorValuesAreNotMarked) {
  // The 300 letters are no valid command, yet the error is about size: generate_checked packs the
  // commands it is given and leaves syntax to the verifier.
  auto converted = sondrel::generate_checked({std::string(300, 'A')}, input_, (dir_ / "out").string());
  ASSERT_FALSE(converted);
  EXPECT_EQ(converted.error().fatal_stop_words(), "");
  EXPECT_EQ(converted.error().text(), "input too large");
}

}  // namespace
