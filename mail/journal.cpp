/*
 * Keeps the journal of sent mails, a text file with six tab-separated fields a line, locked while
 * a Journal has it open. Opening locks the file and then loads its entries; find() searches only
 * those in memory, and record() adds to the file first and to memory after. journal_line and
 * parse_journal share the line format and must change together.
 */
#include "journal.hpp"

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fmt/core.h>

#include "byte_escape.hpp"
#include "text_file.hpp"
#include "write_all.hpp"

namespace sondrel::mail {
namespace {

// Keeps empty fields: "a\t\tb" gives "a", "" and "b". The views point into the caller's text.
std::vector<std::string_view> tab_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

std::expected<std::string, IoError> read_open_file(int fd) {
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A signal that came before any byte was read is no failure, so the read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(IoError::os(errno));
    if (got == 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

std::optional<std::filesystem::path> default_journal_path() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative or empty value is passed over, so that the journal's place does not depend on the
  // working directory.
  if (state != nullptr && state[0] == '/') return std::filesystem::path(state) / "sondrel" / "sent.log";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/')
    return std::filesystem::path(home) / ".local" / "state" / "sondrel" / "sent.log";
  return std::nullopt;
}

std::vector<JournalEntry> parse_journal(std::string_view text) {
  std::vector<JournalEntry> entries;
  // Text after the last line feed is a line cut short.
  const std::size_t whole = text.rfind('\n');
  if (whole == std::string_view::npos) return entries;
  for_each_line(text.substr(0, whole + 1), [&](std::string_view line) {
    const auto fields = tab_fields(line);
    // A line with another number of fields is skipped without a message.
    if (fields.size() != 6) return;
    entries.push_back({std::string(fields[0]), std::string(fields[1]), std::string(fields[2]), std::string(fields[3]),
                       std::string(fields[4]), std::string(fields[5])});
  });
  return entries;
}

// Time, modem and digest go in unescaped, so they must hold no tab or line feed, which would break
// the line into other fields.
std::string journal_line(const JournalEntry& entry) {
  return fmt::format("{}\t{}\t{}\t{}\t{}\t{}\n", entry.time, control_escaped(entry.float_name), entry.modem,
                     control_escaped(entry.file), entry.sha256, escaped(entry.reply));
}

std::string journal_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // tm counts years from 1900 and months from 0: 126 and 2 give "2026-03".
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                     utc.tm_hour, utc.tm_min, utc.tm_sec);
}

std::expected<Journal, Journal::OpenError> Journal::open(const std::filesystem::path& path) {
  const auto system_error = [&](int error_number) {
    return std::unexpected(OpenError{OpenFailure::system, IoError::os(error_number).about(path.string())});
  };
  std::error_code made;
  std::filesystem::create_directories(path.parent_path(), made);
  if (made) return system_error(made.value());
  // O_APPEND puts each write at the file's end, wherever reading left the offset. The mode gives
  // access to the owner alone.
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return system_error(errno);
  // Locked before reading, so that no other process that takes this lock can add entries after
  // they are loaded. LOCK_NB makes a held lock an immediate error instead of a wait.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved because close may overwrite errno.
    const int error_number = errno;
    ::close(fd);
    if (error_number == EWOULDBLOCK) {
      return std::unexpected(OpenError{OpenFailure::locked, IoError::os(error_number).about(path.string())});
    }
    return system_error(error_number);
  }
  auto text = read_open_file(fd);
  if (!text) {
    ::close(fd);
    return system_error(text.error().error_number());
  }
  // From here the Journal owns the descriptor, so the failing return below leaves closing it to
  // the destructor.
  Journal journal(fd, parse_journal(*text));
  // A line cut short by an earlier failure is closed, so that the next
  // entry starts a line of its own.
  if (!text->empty() && text->back() != '\n') {
    static constexpr std::uint8_t kLineFeed[] = {'\n'};
    if (auto closed = write_all(fd, kLineFeed, ::write); !closed) return system_error(closed.error().error_number());
  }
  return journal;
}

Journal::~Journal() {
  if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
}

// All three must agree: the same file name with other contents, or for another modem, is no match.
// The pointer may not outlast the next record(), which grows the entries.
const JournalEntry* Journal::find(std::string_view modem, std::string_view file, std::string_view sha256) const {
  for (const JournalEntry& entry : entries_) {
    if (entry.modem == modem && entry.file == file && entry.sha256 == sha256) return &entry;
  }
  return nullptr;
}

std::expected<void, IoError> Journal::record(JournalEntry entry) {
  const std::string line = journal_line(entry);
  auto written = write_all(fd_, {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()}, ::write);
  if (!written) return written;
  // Waits until the line is on the disk before find() can know the entry. When this fails, the
  // line may be in the file though it is not in memory.
  if (::fsync(fd_) != 0) return std::unexpected(IoError::os(errno));
  entries_.push_back(std::move(entry));
  return {};
}

}  // namespace sondrel::mail
