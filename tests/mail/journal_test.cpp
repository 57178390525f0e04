// The journal: what it reads back, a line cut short, syncing and the lock.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "journal.hpp"
#include "run_program.hpp"

namespace sondrel::mail {
namespace {

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

const JournalEntry kFirst{"2026-12-16T04:21:12Z", "F0123",         "490154203237518", "plan.txt.0.sbd",
                          std::string(64, 'a'),   "250 OK\tqueued"};

TEST(Journal, RecordsLinesAndFindsThemAfterReopening) {
  TempDir dir;
  const auto path = dir.path() / "state" / "sondrel" / "sent.log";
  {
    auto journal = Journal::open(path);
    ASSERT_TRUE(journal) << journal.error().error.text();
    EXPECT_EQ(journal->find("490154203237518", "plan.txt.0.sbd", std::string(64, 'a')), nullptr);
    ASSERT_TRUE(journal->record(kFirst));
    EXPECT_NE(journal->find("490154203237518", "plan.txt.0.sbd", std::string(64, 'a')), nullptr);
  }
  EXPECT_EQ(contents(path), "2026-12-16T04:21:12Z\tF0123\t490154203237518\tplan.txt.0.sbd\t" + std::string(64, 'a') +
                                "\t250 OK\\tqueued\n");
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  auto reopened = Journal::open(path);
  ASSERT_TRUE(reopened);
  const JournalEntry* found = reopened->find("490154203237518", "plan.txt.0.sbd", std::string(64, 'a'));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->time, "2026-12-16T04:21:12Z");
  // Another modem, file or content is another mail.
  EXPECT_EQ(reopened->find("300234010000000", "plan.txt.0.sbd", std::string(64, 'a')), nullptr);
  EXPECT_EQ(reopened->find("490154203237518", "plan.txt.1.sbd", std::string(64, 'a')), nullptr);
  EXPECT_EQ(reopened->find("490154203237518", "plan.txt.0.sbd", std::string(64, 'b')), nullptr);
}

TEST(Journal, ALineCutShortIsSkippedAndClosed) {
  TempDir dir;
  const auto path = dir / "sent.log";
  const std::string whole = journal_line(kFirst);
  write_file(path, whole + whole.substr(0, 30));
  EXPECT_EQ(parse_journal(whole + whole.substr(0, 30)).size(), 1u);
  {
    auto journal = Journal::open(path);
    ASSERT_TRUE(journal);
    JournalEntry second = kFirst;
    second.file = "plan.txt.1.sbd";
    ASSERT_TRUE(journal->record(second));
  }
  const auto entries = parse_journal(contents(path));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].file, "plan.txt.1.sbd");
}

TEST(Journal, OneRunAtATime) {
  TempDir dir;
  auto first = Journal::open(dir / "sent.log");
  ASSERT_TRUE(first);
  auto second = Journal::open(dir / "sent.log");
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().failure, Journal::OpenFailure::locked);
}

}  // namespace
}  // namespace sondrel::mail
