#include "password_command.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/core.h>

#include "interruption.hpp"

extern char** environ;

namespace sondrel::mail {
namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks at the command and at Ctrl-C.
constexpr int kTickMilliseconds = 50;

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

int milliseconds_until(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, kTickMilliseconds));
}

// Whether the child has ended; its wait status in `status`.
bool reaped(pid_t child, int& status) {
  const pid_t got = ::waitpid(child, &status, WNOHANG);
  return got == child;
}

// Ends the command's process group: SIGTERM, and SIGKILL when the shell
// has not ended a second later. Reaps the shell.
void end_group(pid_t child) {
  ::kill(-child, SIGTERM);
  int status = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(1);
  while (Clock::now() < deadline) {
    if (reaped(child, status)) break;
    ::poll(nullptr, 0, kTickMilliseconds);
  }
  ::kill(-child, SIGKILL);
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

// Reads what is in the pipe now, without waiting; false at its end.
bool read_available(int fd, std::string& output) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      output.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    explicit_bzero(buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    return got < 0;  // EAGAIN: open, nothing more yet
  }
}

}  // namespace

std::expected<std::string, std::string> run_password_command(const std::string& command, long timeout_seconds) {
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) return std::unexpected(system_failure("pipe"));
  Descriptor reading{pipe_ends[0]};
  Descriptor writing{pipe_ends[1]};
  // The command's end of the pipe blocks as a pipe normally does.
  ::fcntl(writing.fd, F_SETFL, 0);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, writing.fd, STDOUT_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A group of its own, so that everything the command starts can be ended.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  const char* const argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t child = 0;
  const int spawned = ::posix_spawn(&child, "/bin/sh", &actions, &attributes, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    errno = spawned;
    return std::unexpected(system_failure("/bin/sh"));
  }
  ::close(std::exchange(writing.fd, -1));

  std::string output;
  const auto failed = [&](std::string reason) {
    explicit_bzero(output.data(), output.size());
    return std::unexpected(std::move(reason));
  };
  const auto deadline = Clock::now() + std::chrono::seconds(timeout_seconds);
  bool open = true;
  int status = 0;
  for (;;) {
    if (interrupted()) {
      end_group(child);
      return failed("interrupted while password-command ran");
    }
    if (Clock::now() >= deadline) {
      end_group(child);
      return failed(fmt::format(
          "password-command did not end within {} seconds, and was ended; run it yourself to see why, or give it "
          "more time with --timeout",
          timeout_seconds));
    }
    pollfd wait_for{reading.fd, POLLIN, 0};
    ::poll(&wait_for, open ? 1 : 0, milliseconds_until(deadline));
    if (open) open = read_available(reading.fd, output);
    if (reaped(child, status)) {
      // What the command wrote before it ended is in the pipe already.
      if (open) read_available(reading.fd, output);
      break;
    }
  }
  if (WIFSIGNALED(status)) {
    return failed(fmt::format("password-command was ended by signal {}; run it yourself to see why", WTERMSIG(status)));
  }
  if (WEXITSTATUS(status) != 0) {
    return failed(
        fmt::format("password-command ended with status {}; run it yourself to see why", WEXITSTATUS(status)));
  }
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  if (output.empty()) return failed("password-command printed no password; run it yourself to see why");
  return output;
}

}  // namespace sondrel::mail
