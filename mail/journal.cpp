/*
 * Keeps a log of mails, one line of tab-separated fields for each change of state, from which a
 * later run learns whether a mail has gone already. Journal::open locks the file and reads it into
 * entries_; from then on fate() answers from that list, and append() adds to the file first and to
 * the list second. record_sending() syncs before it returns, while record() leaves its line to a
 * later sync() or the destructor. An entry "sending" must be recorded before its mail goes out,
 * since fate() takes one with no later outcome to mean that the mail may have arrived.
 */
#include "journal.hpp"

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <fmt/core.h>

#include "byte_escape.hpp"
#include "text_file.hpp"

namespace sondrel::mail {
namespace {

// Empty fields are kept, so n tabs give n + 1 fields: "a\t\tb" gives "a", "" and "b". The views
// point into the caller's line.
std::vector<std::string_view> tab_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// The words must match those of state_name, or entries written by one run would be skipped by the
// next.
std::optional<JournalState> state_named(std::string_view name) {
  if (name == "sending") return JournalState::sending;
  if (name == "sent") return JournalState::sent;
  if (name == "unsent") return JournalState::unsent;
  return std::nullopt;
}

std::string_view state_name(JournalState state) {
  switch (state) {
    case JournalState::sending:
      return "sending";
    case JournalState::sent:
      return "sent";
    case JournalState::unsent:
      return "unsent";
  }
  // Reached only by a value outside the enumeration.
  return "unsent";
}

std::expected<std::string, IoError> read_open_file(int fd) {
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A signal that interrupts the read is no failure; the read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(IoError::os(errno));
    if (got == 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

std::string_view kind_of_file(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

// A variable that is unset, empty or a relative path is passed over. With only HOME=/home/ops the
// path is /home/ops/.local/state/sondrel/sent.log; with neither variable usable there is none.
std::optional<std::filesystem::path> default_journal_path() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::filesystem::path(state) / "sondrel" / "sent.log";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/')
    return std::filesystem::path(home) / ".local" / "state" / "sondrel" / "sent.log";
  return std::nullopt;
}

// Lines with another number of fields or an unknown state are skipped without a word. For "a\nb"
// only "a" is looked at.
std::vector<JournalEntry> parse_journal(std::string_view text) {
  std::vector<JournalEntry> entries;
  // Text after the last line feed is a line cut short.
  const std::size_t whole = text.rfind('\n');
  if (whole == std::string_view::npos) return entries;
  for_each_line(text.substr(0, whole + 1), [&](std::string_view line) {
    const auto fields = tab_fields(line);
    // A line of six fields has no state, recipient or server. It counts as sent, and its empty
    // recipient matches any address in fate().
    if (fields.size() == 6) {
      entries.push_back({std::string(fields[0]),
                         JournalState::sent,
                         {},
                         {},
                         std::string(fields[1]),
                         std::string(fields[2]),
                         std::string(fields[3]),
                         std::string(fields[4]),
                         std::string(fields[5])});
      return;
    }
    if (fields.size() != 9) return;
    const auto state = state_named(fields[1]);
    if (!state) return;
    entries.push_back({std::string(fields[0]), *state, std::string(fields[2]), std::string(fields[3]),
                       std::string(fields[4]), std::string(fields[5]), std::string(fields[6]), std::string(fields[7]),
                       std::string(fields[8])});
  });
  return entries;
}

// The time, modem and SHA-256 are written as they stand, so they must hold no tab or line feed:
// either would spoil the nine fields that parse_journal expects.
std::string journal_line(const JournalEntry& entry) {
  return fmt::format("{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\n", entry.time, state_name(entry.state),
                     control_escaped(entry.to), control_escaped(entry.server), control_escaped(entry.float_name),
                     entry.modem, control_escaped(entry.file), entry.sha256, escaped(entry.reply));
}

std::string journal_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 give "2026-03".
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                     utc.tm_hour, utc.tm_min, utc.tm_sec);
}

std::expected<Journal, Journal::OpenError> Journal::open(const std::filesystem::path& path, JournalCalls calls) {
  const std::string shown = control_escaped(path.string());
  const auto system_error = [&](int error_number) {
    return std::unexpected(OpenError{OpenFailure::system, IoError::os(error_number).about(path.string()).text()});
  };
  const auto not_a_file = [&](mode_t mode) {
    return std::unexpected(OpenError{
        OpenFailure::not_a_file,
        fmt::format("the journal {} is {}, and it must be a regular file of its own to keep every mail sent; remove "
                    "it (or set XDG_STATE_HOME to another directory)",
                    shown, kind_of_file(mode))});
  };
  std::error_code made;
  std::filesystem::create_directories(path.parent_path(), made);
  if (made) return system_error(made.value());
  // O_NONBLOCK: a FIFO in its place must not hang the run; it is refused below.
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    // Saved before lstat can overwrite it. lstat looks at the link itself, so a symbolic link,
    // which O_NOFOLLOW refuses to open, is named as such.
    const int error_number = errno;
    struct stat status{};
    if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return not_a_file(status.st_mode);
    return system_error(error_number);
  }
  struct stat status{};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return not_a_file(status.st_mode);
  }
  ::fcntl(fd, F_SETFL, O_APPEND);
  // Taken before the file is read, so that no other run holding this lock can add entries after
  // the reading. LOCK_NB makes a second run fail at once instead of waiting.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error_number = errno;
    ::close(fd);
    if (error_number == EWOULDBLOCK) return std::unexpected(OpenError{OpenFailure::locked, shown});
    return system_error(error_number);
  }
  auto text = read_open_file(fd);
  if (!text) {
    ::close(fd);
    return system_error(text.error().error_number());
  }
  // The journal owns the descriptor from here on, so the failures below leave the closing to its
  // destructor.
  Journal journal(fd, calls, parse_journal(*text));
  // A line cut short by an earlier failure is closed, so that the next
  // entry starts a line of its own.
  if (!text->empty() && text->back() != '\n') {
    static constexpr std::uint8_t kLineFeed[] = {'\n'};
    if (auto closed = write_all(fd, kLineFeed, calls.write); !closed) {
      return system_error(closed.error().error_number());
    }
  }
  // A journal that cannot be synced could not keep a mail from going twice.
  if (calls.sync(fd) != 0) return system_error(errno);
  return journal;
}

Journal::~Journal() {
  if (fd_ < 0) return;
  // A failure here goes unreported; a caller that must know calls sync() first.
  if (unsynced_) calls_.sync(fd_);
  ::close(fd_);  // the lock goes with the descriptor
}

// Looks through the entries from oldest to newest: the last match decides, except that any "sent"
// wins at once. "sending" then "unsent" gives the default fate, a further "sending" gives
// maybe_arrived. Use the entry pointed to before the next append, which may move the entries.
JournalFate Journal::fate(std::string_view to, std::string_view modem, std::string_view file,
                          std::string_view sha256) const {
  JournalFate fate;
  for (const JournalEntry& entry : entries_) {
    // The server and the float's name are not compared, so a mail is still recognised after a
    // float is renamed or another server is used.
    if ((!entry.to.empty() && entry.to != to) || entry.modem != modem || entry.file != file || entry.sha256 != sha256) {
      continue;
    }
    // A mail sent once stays sent, whatever a later --resend left behind.
    if (entry.state == JournalState::sent) return {JournalFate::sent, &entry};
    fate = entry.state == JournalState::sending ? JournalFate{JournalFate::maybe_arrived, &entry} : JournalFate{};
  }
  return fate;
}

// A failed write returns before the list and unsynced_ are touched, so fate() does not see an
// entry whose writing failed.
std::expected<void, IoError> Journal::append(JournalEntry entry) {
  const std::string line = journal_line(entry);
  auto written = write_all(fd_, {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()}, calls_.write);
  if (!written) return written;
  unsynced_ = true;
  entries_.push_back(std::move(entry));
  return {};
}

// Success means the entry is synced, so the mail may go out. If only the sync fails, the entry is
// still in the list.
std::expected<void, IoError> Journal::record_sending(JournalEntry entry) {
  if (auto appended = append(std::move(entry)); !appended) return appended;
  return sync();
}

// Does not sync. If a crash loses an outcome, the synced "sending" before it remains, and the mail
// counts as perhaps arrived.
std::expected<void, IoError> Journal::record(JournalEntry entry) { return append(std::move(entry)); }

std::expected<void, IoError> Journal::sync() {
  if (!unsynced_) return {};
  if (calls_.sync(fd_) != 0) return std::unexpected(IoError::os(errno));
  // Cleared only after success, so that after a failure the next sync() or the destructor tries
  // again.
  unsynced_ = false;
  return {};
}

}  // namespace sondrel::mail
