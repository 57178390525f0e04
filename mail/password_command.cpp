/*
 * Runs a command under the shell with its output on a pipe, reads the pipe to its end, then waits
 * for the child and judges its status. The parent closes its own writing end before it reads, or
 * the end would never come. It reads before it waits, since a child facing a full pipe could not
 * finish.
 */
#include "password_command.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/core.h>

extern char** environ;

namespace sondrel::mail {
namespace {

// Closes a descriptor when it goes.
struct Descriptor {
  // A value of -1 owns nothing; setting it after an early close keeps the destructor from closing
  // the number twice.
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string system_failure(std::string_view what) {
  return fmt::format("password-command could not be run ({}: {})", what, std::strerror(errno));
}

}  // namespace

std::expected<std::string, std::string> run_password_command(const std::string& command) {
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return std::unexpected(system_failure("pipe"));
  Descriptor reading{pipe_ends[0]};
  Descriptor writing{pipe_ends[1]};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The copy on standard output does not inherit close-on-exec, so it alone of the pipe's
  // descriptors survives into the shell.
  posix_spawn_file_actions_adddup2(&actions, writing.fd, STDOUT_FILENO);
  const char* const argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t child = 0;
  const int spawned = ::posix_spawn(&child, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    // posix_spawn returns its error, while system_failure reads errno.
    errno = spawned;
    return std::unexpected(system_failure("/bin/sh"));
  }
  ::close(std::exchange(writing.fd, -1));

  std::string output;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(reading.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    output.append(buffer, static_cast<std::size_t>(got));
  }
  explicit_bzero(buffer, sizeof buffer);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Wipes what was read before giving the reason, so call it only once the output is no longer
  // needed.
  const auto failed = [&](std::string reason) {
    explicit_bzero(output.data(), output.size());
    return std::unexpected(std::move(reason));
  };
  if (WIFSIGNALED(status)) {
    return failed(fmt::format("password-command was ended by signal {}; run it yourself to see why", WTERMSIG(status)));
  }
  if (WEXITSTATUS(status) != 0) {
    return failed(
        fmt::format("password-command ended with status {}; run it yourself to see why", WEXITSTATUS(status)));
  }
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  // Output of line ends alone is empty by now and counts as no password.
  if (output.empty()) return failed("password-command printed no password; run it yourself to see why");
  return output;
}

}  // namespace sondrel::mail
