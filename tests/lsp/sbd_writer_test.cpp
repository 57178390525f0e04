// The SBD files the server writes are those `sondrel FILE` writes, with
// the same refusals.
#include "sbd_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "run_program.hpp"

namespace sondrel::lsp {
namespace {

namespace fs = std::filesystem;

// The temporary stream is destroyed at the end of the statement, so the bytes are flushed and the
// file closed before the next step reads it. An existing file is truncated first, and binary mode
// keeps line ends as given.
void write_file(const fs::path& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }

// A file that cannot be opened reads as an empty string, not as a failure, so a comparison with
// expected bytes has to have non-empty text on the other side to mean anything.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every file of a folder but `except`, by name, with its bytes.
std::map<std::string, std::string> files_in(const fs::path& folder, const std::string& except) {
  // Directory iteration has no fixed order. Keying by name sorts the entries, so the maps of two
  // folders can be compared with ==.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != except) files[name] = read_file(entry.path());
  }
  return files;
}

// The accepted forms show that the scheme is matched without regard to case, that localhost counts
// as no host, and that %C3 and %c3 decode alike. The rest must give no path at all: another host,
// another scheme, an escape cut short, an encoded NUL, a query, and a URI with nothing after the
// scheme.
TEST(SbdWriterTest, FileUris) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"file:///home/op/plan.txt", "/home/op/plan.txt"},
      {"file://localhost/home/op/plan.txt", "/home/op/plan.txt"},
      {"FILE:///a%20b/%C3%A9t%c3%a9.txt", "/a b/\xC3\xA9t\xC3\xA9.txt"},
      {"file://server/share/plan.txt", std::nullopt},
      {"untitled:Untitled-1", std::nullopt},
      {"file:///a%2", std::nullopt},
      {"file:///a%00b", std::nullopt},
      {"file:///a?b", std::nullopt},
      {"file:", std::nullopt},
  };
  for (const auto& [uri, path] : cases) EXPECT_EQ(path_of_file_uri(uri), path) << uri;
}

// Long enough for three messages, with a deprecated command.
std::string three_messages() {
  std::string text = "// plan\n";
  for (int i = 0; i < 60; ++i) text += "MIS 1 " + std::to_string(100 + i) + "\n";
  return text + "SAP 10\n";
}

TEST(SbdWriterTest, WritesWhatSondrelWrites) {
  const std::string text = three_messages();
  TempDir by_server;
  TempDir by_sondrel;
  write_file(by_server / "plan.txt", text);
  write_file(by_sondrel / "plan.txt", text);
  // sondrel runs inside its own folder with a relative name, so its files land there under the
  // same names the server should produce in the other folder.
  const ProgramRun run = run_program(SONDREL_EXE, {"plan.txt"}, {.cwd = by_sondrel.path()});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto expected = files_in(by_sondrel.path(), "plan.txt");
  // Stops here if sondrel made no files, since two empty maps would compare equal further down.
  ASSERT_EQ(expected.size(), 3u);

  const std::string path = (by_server / "plan.txt").string();
  const WriteOutcome outcome = write_sbd_files_as_sondrel(path, text, 3);
  EXPECT_TRUE(outcome.written) << outcome.report;
  EXPECT_EQ(outcome.files, (std::vector<std::string>{path + ".0.sbd", path + ".1.sbd", path + ".2.sbd"}));
  // Compares names and bytes at once, so a missing, extra or differing file fails.
  EXPECT_EQ(files_in(by_server.path(), "plan.txt"), expected);
  // The report is what sondrel printed, its verdicts and the files made.
  EXPECT_NE(outcome.report.find("Verified [DEPRECATED] SAP 10"), std::string::npos) << outcome.report;
  EXPECT_NE(outcome.report.find("new file created: " + path + ".2.sbd"), std::string::npos) << outcome.report;
  EXPECT_EQ(read_file(by_server / "plan.txt"), text);
}

TEST(SbdWriterTest, RefusesAsSondrelDoes) {
  TempDir dir;
  const fs::path input = dir / "plan.txt";
  // The file on disk and the text passed in are separate arguments, so a case can make them differ
  // as an unsaved document does. Each call overwrites the input left by the one before.
  const auto refused = [&](std::string_view on_disk, std::string_view text) {
    write_file(input, on_disk);
    return write_sbd_files_as_sondrel(input.string(), text, 1);
  };
  const WriteOutcome rejected = refused("MIZ 1\n", "MIZ 1\n");
  EXPECT_FALSE(rejected.written);
  EXPECT_TRUE(rejected.files.empty());
  EXPECT_NE(rejected.report.find("Application error: Invalid Command: MIZ 1"), std::string::npos) << rejected.report;
  // A document whose changes are not saved is never written from the old file.
  const WriteOutcome unsaved = refused("MIS 1 500\n", "MIS 1 600\n");
  EXPECT_FALSE(unsaved.written);
  EXPECT_NE(unsaved.report.find("save it first"), std::string::npos);
  // Covers both refusals above. It has to stand before the symlink is made, which would count as a
  // file here.
  EXPECT_EQ(files_in(dir.path(), "plan.txt").size(), 0u);

  // An SBD file that would be the input itself: nothing is written over it.
  write_file(input, "MIS 1 500\n");
  // The link bears the name of the first output, so writing through it would replace the input's
  // own text. Reading the input back afterwards shows that it was left alone.
  fs::create_symlink(input, dir / "plan.txt.0.sbd");
  const WriteOutcome over_input = write_sbd_files_as_sondrel(input.string(), "MIS 1 500\n", 1);
  EXPECT_FALSE(over_input.written);
  EXPECT_NE(over_input.report.find("the output file is the input file"), std::string::npos) << over_input.report;
  EXPECT_EQ(read_file(input), "MIS 1 500\n");

  const WriteOutcome missing = write_sbd_files_as_sondrel((dir / "gone.txt").string(), "MIS 1 500\n", 1);
  EXPECT_FALSE(missing.written);
  EXPECT_NE(missing.report.find("No such file or directory"), std::string::npos) << missing.report;
}

}  // namespace
}  // namespace sondrel::lsp
