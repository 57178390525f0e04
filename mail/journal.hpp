// The journal of sent mails: one line per mail the server accepted,
// appended and synced to disk before the next mail starts, so that a run
// stopped part way loses nothing and the next run knows what went.
//
// A line is six fields separated by tabs, ended by a line feed:
//
//   TIME  FLOAT  MODEM  FILE  SHA256  REPLY
//
// TIME in UTC ("2026-12-16T04:21:12Z"), FLOAT the float's name ("-" for a
// modem ID given directly), FILE the attachment's name, SHA256 its digest
// in hexadecimal, REPLY the server's answer to the mail with control
// characters (a tab among them) escaped. Never a password.
//
// The file is held under an exclusive lock for the whole run, so that two
// runs cannot interleave their mails.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io_error.hpp"

namespace sondrel::mail {

struct JournalEntry {
  std::string time;
  std::string float_name;
  std::string modem;
  std::string file;
  std::string sha256;
  std::string reply;
};

// $XDG_STATE_HOME/sondrel/sent.log, with $HOME/.local/state when
// XDG_STATE_HOME is unset or empty or not absolute; nothing when neither
// gives a directory.
std::optional<std::filesystem::path> default_journal_path();

// The entries of a journal's text; a line that is not whole (cut short by
// a full disk) is skipped.
std::vector<JournalEntry> parse_journal(std::string_view text);

// One journal line for `entry`, with its line feed.
std::string journal_line(const JournalEntry& entry);

// "2026-12-16T04:21:12Z" for now.
std::string journal_time_now();

class Journal {
 public:
  enum class OpenFailure { locked, system };
  struct OpenError {
    OpenFailure failure;
    IoError error;
  };

  // Opens the journal at `path` for appending (creating it and its
  // directory, readable by the owner alone) and locks it; fails with
  // `locked` when another process holds it.
  static std::expected<Journal, OpenError> open(const std::filesystem::path& path);

  Journal(Journal&& other) noexcept : fd_(std::exchange(other.fd_, -1)), entries_(std::move(other.entries_)) {}
  Journal& operator=(Journal&&) = delete;
  ~Journal();

  // Whether a mail to `modem` with the attachment `file` of digest
  // `sha256` is recorded.
  const JournalEntry* find(std::string_view modem, std::string_view file, std::string_view sha256) const;

  // Appends `entry` and syncs the file to disk.
  std::expected<void, IoError> record(JournalEntry entry);

 private:
  Journal(int fd, std::vector<JournalEntry> entries) : fd_(fd), entries_(std::move(entries)) {}

  int fd_;
  std::vector<JournalEntry> entries_;
};

}  // namespace sondrel::mail
