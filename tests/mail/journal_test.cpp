// The journal: what it reads back, the fate of each mail, a line cut
// short, what it refuses to write to, syncing and the lock.
#include <sys/stat.h>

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

const std::string kDigest(64, 'a');
const std::string kGateway = "gateway@example.org";

JournalEntry entry(JournalState state, std::string file, std::string reply = {}) {
  return {"2026-12-16T04:21:12Z", state,   kGateway,        "smtps://mail.example.org", "F0123", "490154203237518",
          std::move(file),        kDigest, std::move(reply)};
}

JournalFate::Kind fate_of(const Journal& journal, const std::string& file, const std::string& to = kGateway) {
  return journal.fate(to, "490154203237518", file, kDigest).kind;
}

TEST(Journal, EachMailsFateAfterReopening) {
  TempDir dir;
  const auto path = dir.path() / "state" / "sondrel" / "sent.log";
  {
    auto journal = Journal::open(path);
    ASSERT_TRUE(journal) << journal.error().reason;
    EXPECT_EQ(fate_of(*journal, "plan.txt.0.sbd"), JournalFate::unknown_to_journal);
    ASSERT_TRUE(journal->record_sending(entry(JournalState::sending, "plan.txt.0.sbd")));
    EXPECT_EQ(fate_of(*journal, "plan.txt.0.sbd"), JournalFate::maybe_arrived);
    ASSERT_TRUE(journal->record(entry(JournalState::sent, "plan.txt.0.sbd", "250 OK\tqueued")));
    ASSERT_TRUE(journal->record_sending(entry(JournalState::sending, "plan.txt.1.sbd")));
    ASSERT_TRUE(journal->record(entry(JournalState::unsent, "plan.txt.1.sbd", "554 no")));
    ASSERT_TRUE(journal->record_sending(entry(JournalState::sending, "plan.txt.2.sbd")));
  }
  const std::string head = "2026-12-16T04:21:12Z\t";
  const std::string tail = "\tgateway@example.org\tsmtps://mail.example.org\tF0123\t490154203237518\t";
  EXPECT_EQ(contents(path), head + "sending" + tail + "plan.txt.0.sbd\t" + kDigest + "\t\n" +  //
                                head + "sent" + tail + "plan.txt.0.sbd\t" + kDigest + "\t250 OK\\tqueued\n" + head +
                                "sending" + tail + "plan.txt.1.sbd\t" + kDigest + "\t\n" +  //
                                head + "unsent" + tail + "plan.txt.1.sbd\t" + kDigest + "\t554 no\n" + head +
                                "sending" + tail + "plan.txt.2.sbd\t" + kDigest + "\t\n");
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  auto reopened = Journal::open(path);
  ASSERT_TRUE(reopened);
  const JournalFate sent = reopened->fate(kGateway, "490154203237518", "plan.txt.0.sbd", kDigest);
  ASSERT_EQ(sent.kind, JournalFate::sent);
  EXPECT_EQ(sent.entry->reply, "250 OK\\tqueued");
  EXPECT_EQ(fate_of(*reopened, "plan.txt.1.sbd"), JournalFate::unknown_to_journal);  // surely not sent
  EXPECT_EQ(fate_of(*reopened, "plan.txt.2.sbd"), JournalFate::maybe_arrived);
  // Another gateway, modem, file or content is another mail.
  EXPECT_EQ(fate_of(*reopened, "plan.txt.0.sbd", "test@example.org"), JournalFate::unknown_to_journal);
  EXPECT_EQ(reopened->fate(kGateway, "300234010000000", "plan.txt.0.sbd", kDigest).kind,
            JournalFate::unknown_to_journal);
  EXPECT_EQ(reopened->fate(kGateway, "490154203237518", "plan.txt.0.sbd", std::string(64, 'b')).kind,
            JournalFate::unknown_to_journal);
  // Sent once, a mail stays sent even when a later --resend of it was cut off.
  ASSERT_TRUE(reopened->record_sending(entry(JournalState::sending, "plan.txt.0.sbd")));
  EXPECT_EQ(fate_of(*reopened, "plan.txt.0.sbd"), JournalFate::sent);
}

TEST(Journal, ALineOfTheSixFieldFormIsAMailSentToAnyGateway) {
  const auto entries =
      parse_journal("2026-12-16T04:21:12Z\tF0123\t490154203237518\tplan.txt.0.sbd\t" + kDigest + "\t250 OK\n");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].state, JournalState::sent);
  EXPECT_EQ(entries[0].to, "");
  EXPECT_EQ(entries[0].file, "plan.txt.0.sbd");
  TempDir dir;
  write_file(dir / "old.log", "2026-12-16T04:21:12Z\tF0123\t490154203237518\tplan.txt.0.sbd\t" + kDigest + "\t250\n");
  auto journal = Journal::open(dir / "old.log");
  ASSERT_TRUE(journal);
  EXPECT_EQ(fate_of(*journal, "plan.txt.0.sbd", "anyone@example.org"), JournalFate::sent);
}

TEST(Journal, ALineCutShortIsSkippedAndClosed) {
  TempDir dir;
  const auto path = dir / "sent.log";
  const std::string whole = journal_line(entry(JournalState::sent, "plan.txt.0.sbd", "250 OK"));
  // Cut inside every field, the last one's end among them.
  for (std::size_t cut = 1; cut < whole.size(); ++cut) {
    EXPECT_EQ(parse_journal(whole + whole.substr(0, cut)).size(), 1u) << cut;
  }
  write_file(path, whole + whole.substr(0, 30));
  {
    auto journal = Journal::open(path);
    ASSERT_TRUE(journal);
    ASSERT_TRUE(journal->record(entry(JournalState::sent, "plan.txt.1.sbd", "250 OK")));
  }
  const auto entries = parse_journal(contents(path));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].file, "plan.txt.1.sbd");
}

TEST(Journal, OnlyARegularFileOfItsOwnIsUsed) {
  TempDir dir;
  write_file(dir / "other.log", "someone else's\n");
  std::filesystem::create_symlink(dir / "other.log", dir / "link.log");
  std::filesystem::create_symlink("/dev/null", dir / "null.log");
  std::filesystem::create_directory(dir / "directory.log");
  ASSERT_EQ(::mkfifo((dir / "fifo.log").c_str(), 0600), 0);
  const std::pair<const char*, const char*> cases[] = {
      {"link.log", "is a symbolic link"},
      {"null.log", "is a symbolic link"},
      {"directory.log", "is a directory"},
      {"fifo.log", "is a FIFO"},
  };
  for (const auto& [name, kind] : cases) {
    auto journal = Journal::open(dir / name);
    ASSERT_FALSE(journal) << name;
    EXPECT_EQ(journal.error().failure, Journal::OpenFailure::not_a_file) << name;
    EXPECT_NE(journal.error().reason.find(std::string(kind) + ", and it must be a regular file"), std::string::npos)
        << journal.error().reason;
  }
  EXPECT_EQ(contents(dir / "other.log"), "someone else's\n");
}

int syncs = 0;
int counting_sync(int) { return ++syncs, 0; }
int failing_sync(int) { return errno = EIO, -1; }

TEST(Journal, OneSyncPerMailCarriesTheLastAcceptance) {
  TempDir dir;
  syncs = 0;
  {
    auto journal = Journal::open(dir / "sent.log", {::write, counting_sync});
    ASSERT_TRUE(journal);
    EXPECT_EQ(syncs, 1);  // the journal can be synced at all
    ASSERT_TRUE(journal->record_sending(entry(JournalState::sending, "plan.txt.0.sbd")));
    EXPECT_EQ(syncs, 2);
    ASSERT_TRUE(journal->record(entry(JournalState::sent, "plan.txt.0.sbd", "250 OK")));
    EXPECT_EQ(syncs, 2);  // the acceptance goes to disk with the next mail's first line
    ASSERT_TRUE(journal->record_sending(entry(JournalState::sending, "plan.txt.1.sbd")));
    EXPECT_EQ(syncs, 3);
    ASSERT_TRUE(journal->record(entry(JournalState::sent, "plan.txt.1.sbd", "250 OK")));
    ASSERT_TRUE(journal->sync());
    EXPECT_EQ(syncs, 4);
    ASSERT_TRUE(journal->sync());
    EXPECT_EQ(syncs, 4);  // nothing new to sync
  }
  EXPECT_EQ(syncs, 4);
  // A journal that cannot be synced is not used at all.
  auto unsyncable = Journal::open(dir / "other.log", {::write, failing_sync});
  ASSERT_FALSE(unsyncable);
  EXPECT_EQ(unsyncable.error().failure, Journal::OpenFailure::system);
}

TEST(Journal, ASendingLineThatCannotBeSyncedFails) {
  TempDir dir;
  static bool fail = false;
  const auto sync = +[](int fd) { return fail ? (errno = ENOSPC, -1) : ::fdatasync(fd); };
  auto journal = Journal::open(dir / "sent.log", {::write, sync});
  ASSERT_TRUE(journal);
  fail = true;
  auto recorded = journal->record_sending(entry(JournalState::sending, "plan.txt.0.sbd"));
  ASSERT_FALSE(recorded);
  EXPECT_EQ(recorded.error().error_number(), ENOSPC);
  fail = false;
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
