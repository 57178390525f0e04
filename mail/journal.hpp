// The journal of sent mails: an append-only log of what became of each
// mail, so that a run stopped part way, even by SIGKILL or a power cut,
// loses nothing and sends nothing twice.
//
// A mail gets a "sending" line, synced to disk, before its content goes to
// the server, and a "sent" line once the server has accepted it (or an
// "unsent" line when it surely did not go). A "sending" line with nothing
// after it is a mail whose fate is unknown: the server may have it. The
// "sent" line is synced together with the next mail's "sending" line, or
// when the run ends, so that an accepted mail is on disk before the next
// one goes out, at the cost of one sync per mail.
//
// A line is nine fields separated by tabs, ended by a line feed:
//
//   TIME  STATE  TO  SERVER  FLOAT  MODEM  FILE  SHA256  REPLY
//
// TIME in UTC ("2026-12-16T04:21:12Z"), STATE "sending", "sent" or
// "unsent", TO the gateway's address, SERVER the submission server's URL,
// FLOAT the float's name ("-" for a modem ID given directly), FILE the
// attachment's name, SHA256 its digest in hexadecimal, REPLY the server's
// answer to the mail (empty on a "sending" line), control characters (a
// tab among them) escaped. Never a password. A line of six fields, TIME
// FLOAT MODEM FILE SHA256 REPLY, written by earlier versions, is a mail
// sent to any gateway.
//
// The file is held under an exclusive lock for the whole run, so that two
// runs cannot interleave their mails.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <deque>
#include <utility>
#include <vector>

#include <unistd.h>

#include "io_error.hpp"
#include "write_all.hpp"

namespace sondrel::mail {

enum class JournalState { sending, sent, unsent };

struct JournalEntry {
  std::string time;
  JournalState state = JournalState::sent;
  std::string to;      // empty on a line of the six-field form: any gateway
  std::string server;  // empty on a line of the six-field form
  std::string float_name;
  std::string modem;
  std::string file;
  std::string sha256;
  std::string reply;
};

// What the journal knows of one mail.
struct JournalFate {
  enum Kind { unknown_to_journal, sent, maybe_arrived } kind = unknown_to_journal;
  const JournalEntry* entry = nullptr;  // the "sent" line, or the "sending" line of a mail that maybe arrived
};

// $XDG_STATE_HOME/sondrel/sent.log, with $HOME/.local/state when
// XDG_STATE_HOME is unset or empty or not absolute; nothing when neither
// gives a directory.
std::optional<std::filesystem::path> default_journal_path();

// The entries of a journal's text; a line that is not whole (cut short by
// a full disk or a crash) is skipped.
std::vector<JournalEntry> parse_journal(std::string_view text);

// One journal line for `entry`, with its line feed.
std::string journal_line(const JournalEntry& entry);

// "2026-12-16T04:21:12Z" for now.
std::string journal_time_now();

// The system calls the journal writes and syncs with; tests pass their own.
struct JournalCalls {
  WriteFunction write = ::write;
  int (*sync)(int fd) = ::fdatasync;
};

class Journal {
 public:
  enum class OpenFailure { locked, not_a_file, system };
  struct OpenError {
    OpenFailure failure;
    std::string reason;  // what is wrong, naming the path
  };

  // Opens the journal at `path` for appending (creating it and its
  // directory, readable by the owner alone), locks it, and checks that it
  // can be synced. Fails with `locked` when another process holds it, and
  // with `not_a_file` when the path is a symbolic link or anything else
  // than a regular file.
  static std::expected<Journal, OpenError> open(const std::filesystem::path& path, JournalCalls calls = {});

  Journal(Journal&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)),
        calls_(other.calls_),
        entries_(std::move(other.entries_)),
        unsynced_(other.unsynced_) {}
  Journal& operator=(Journal&&) = delete;
  ~Journal();

  // What became of the mail to `to` and `modem` with the attachment `file`
  // of digest `sha256`: sent when a "sent" line holds it, maybe arrived
  // when its last line is "sending".
  JournalFate fate(std::string_view to, std::string_view modem, std::string_view file, std::string_view sha256) const;

  // Appends `entry` (a "sending" line) and syncs the file, with every line
  // before it, to disk. The mail may go only when this succeeds.
  std::expected<void, IoError> record_sending(JournalEntry entry);

  // Appends `entry` (a "sent" or "unsent" line); it reaches the disk with
  // the next sync.
  std::expected<void, IoError> record(JournalEntry entry);

  // Syncs what was appended since the last sync.
  std::expected<void, IoError> sync();

 private:
  Journal(int fd, JournalCalls calls, std::vector<JournalEntry> entries)
      : fd_(fd), calls_(calls), entries_(entries.begin(), entries.end()) {}

  std::expected<void, IoError> append(JournalEntry entry);

  int fd_;
  JournalCalls calls_;
  std::deque<JournalEntry> entries_;  // a deque: a fate's entry stays where it is as lines are added
  bool unsynced_ = false;
};

}  // namespace sondrel::mail
