/*
 * Turns a document's URI into a file path and has the SBD files for a path made in a forked child.
 * The writer first compares the given text with the file, then runs the program's normal road in
 * the child, gathers its output through a pipe, and collects its exit status last. That status
 * decides whether the outcome counts as written.
 */
#include "sbd_writer.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "exit_status.hpp"
#include "io_error.hpp"
#include "run.hpp"
#include "run_finish.hpp"
#include "sbd_file.hpp"
#include "standard_streams.hpp"
#include "text_file.hpp"

namespace sondrel::lsp {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The child's side: the checked road with both streams into `pipe_in`.
[[noreturn]] void run_sondrel(const std::string& path, int pipe_in) {
  ::dup2(pipe_in, STDOUT_FILENO);
  ::dup2(pipe_in, STDERR_FILENO);
  ::close(pipe_in);
  const int status = finish_run(run(Options{path, path, false, false}));
  ::_exit(status);
}

}  // namespace

std::optional<std::string> path_of_file_uri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size() || !std::equal(kScheme.begin(), kScheme.end(), uri.begin(),
                                                 [](char a, char b) { return a == (b | 0x20) || a == b; })) {
    return std::nullopt;
  }
  uri.remove_prefix(kScheme.size());
  const std::size_t slash = uri.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = uri.substr(0, slash);
  if (!host.empty() && host != "localhost") return std::nullopt;
  uri.remove_prefix(slash);
  // Checked before decoding: a bare '#' refuses the URI, while "%23" still becomes a '#' in the
  // path.
  if (uri.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  std::string path;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    if (uri[i] != '%') {
      path += uri[i];
      continue;
    }
    // An escape cut short, as in "a%2", refuses the whole URI. "%41" gives 4 * 16 + 1 = 65, the
    // letter A.
    if (i + 2 >= uri.size() || hex_digit(uri[i + 1]) < 0 || hex_digit(uri[i + 2]) < 0) return std::nullopt;
    const char byte = static_cast<char>(hex_digit(uri[i + 1]) * 16 + hex_digit(uri[i + 2]));
    if (byte == '\0') return std::nullopt;  // no file name holds a NUL
    path += byte;
    i += 2;
  }
  return path;
}

WriteOutcome write_sbd_files_as_sondrel(const std::string& path, std::string_view text, std::size_t message_count) {
  WriteOutcome outcome;
  const auto on_disk = read_whole_file(path);
  if (!on_disk) {
    outcome.report = "the file cannot be read: " + on_disk.error().error.text() + ": " + path;
    return outcome;
  }
  if (*on_disk != text) {
    outcome.report =
        "the document differs from the file on disk: save it first, so that the SBD files are made from "
        "what the file holds";
    return outcome;
  }
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) {
    outcome.report = "no pipe for sondrel's report: " + os_error_text(errno);
    return outcome;
  }
  // Nothing of the server's own output may be left in the buffer the child
  // inherits.
  flush_stdout();
  const pid_t child = ::fork();
  if (child < 0) {
    outcome.report = "sondrel could not be started: " + os_error_text(errno);
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    return outcome;
  }
  if (child == 0) {
    ::close(pipe_ends[0]);
    run_sondrel(path, pipe_ends[1]);
  }
  ::close(pipe_ends[1]);
  char buffer[4096];
  // The pipe is drained before the wait, since a child that filled it would block and never exit.
  // End of file comes only when the write ends are closed, hence the parent's own close above.
  for (;;) {
    const ssize_t got = ::read(pipe_ends[0], buffer, sizeof buffer);
    if (got > 0) {
      outcome.report.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(pipe_ends[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal counts as not written, whatever it had printed.
  outcome.written = WIFEXITED(status) && WEXITSTATUS(status) == kExitSuccess;
  if (outcome.written) {
    // The names are worked out again from the path and the indexes 0 to message_count - 1, not
    // read from the child's report.
    for (std::size_t index = 0; index < message_count; ++index) outcome.files.push_back(sbd_file_name(path, index));
  }
  return outcome;
}

}  // namespace sondrel::lsp
