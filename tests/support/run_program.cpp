#include "run_program.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs in the forked child, so it leaves with _exit: no destructor or exit handler of the parent
// runs a second time, and the shared scratch directory is not removed early.
int open_or_die(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) _exit(126);
  return fd;
}

// The user and group a run as "nobody" takes, looked up before the fork.
struct Unprivileged {
  uid_t uid = 65534;
  gid_t gid = 65534;
};

Unprivileged unprivileged_user() {
  Unprivileged user;
  if (const passwd* entry = ::getpwnam("nobody")) {
    user.uid = entry->pw_uid;
    user.gid = entry->pw_gid;
  }
  return user;
}

}  // namespace

ProgramRun run_program(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
  TempDir capture;
  // Standard output comes back through a pipe, which a file-size limit
  // does not cut short; standard error, always short, through a file.
  const bool capture_stdout = options.stdout_path.empty() && !options.stdout_broken_pipe && !options.stdout_closed;
  int out_pipe[2] = {-1, -1};
  if (capture_stdout && ::pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const std::string err_path = (capture / "stderr").string();

  std::vector<std::string> argv_storage{program};
  argv_storage.insert(argv_storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argv_storage) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const bool drop_root = options.unprivileged && ::geteuid() == 0;
  const Unprivileged user = drop_root ? unprivileged_user() : Unprivileged{};

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    for (const char* name : {"CLICOLOR_FORCE", "NO_COLOR", "CLICOLOR"}) ::unsetenv(name);
    for (const auto& [name, value] : options.env) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) _exit(126);
    if (options.time_limit) ::alarm(*options.time_limit);  // the timer survives exec
    if (options.file_size_limit) {
      const rlimit limit{static_cast<rlim_t>(*options.file_size_limit), static_cast<rlim_t>(*options.file_size_limit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    if (options.memory_limit) {
      const rlimit limit{static_cast<rlim_t>(*options.memory_limit), static_cast<rlim_t>(*options.memory_limit)};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    ::dup2(open_or_die(options.stdin_path.empty() ? "/dev/null" : options.stdin_path, O_RDONLY), 0);
    if (options.ignore_sigpipe) std::signal(SIGPIPE, SIG_IGN);
    if (options.stdout_broken_pipe) {
      int pipe_ends[2];
      if (::pipe(pipe_ends) != 0) _exit(126);
      ::close(pipe_ends[0]);
      ::dup2(pipe_ends[1], 1);
    } else if (options.stdout_closed) {
      // Closed below, once standard error no longer needs a new descriptor.
    } else {
      ::dup2(capture_stdout ? out_pipe[1] : open_or_die(options.stdout_path, O_WRONLY | O_CREAT | O_TRUNC), 1);
    }
    ::dup2(options.stderr_into_stdout ? 1 : open_or_die(err_path, O_WRONLY | O_CREAT | O_TRUNC), 2);
    if (options.stdout_closed) ::close(1);
    // The groups first: setuid leaves no right to change them.
    if (drop_root && (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0)) _exit(126);
    ::execv(program.c_str(), argv.data());
    _exit(127);
  }
  ProgramRun run;
  if (capture_stdout) {
    ::close(out_pipe[1]);
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::read(out_pipe[0], buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      run.out.append(buffer, static_cast<std::size_t>(got));
      // Only the new bytes, and the text's length before them, can complete it.
      const std::string& leave_after = options.stdout_reader_leaves_after;
      const std::size_t before = run.out.size() - static_cast<std::size_t>(got);
      const std::size_t from = before - std::min(before, leave_after.size());
      if (!leave_after.empty() && run.out.find(leave_after, from) != std::string::npos) break;
    }
    ::close(out_pipe[0]);
  }
  int wait_status = 0;
  while (::waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  if (!options.stderr_into_stdout) run.err = read_file(err_path);
  return run;
}

TempDir::TempDir() {
  // mkdtemp writes the final name over the X characters, so the pattern must be a modifiable
  // string.
  std::string pattern = (std::filesystem::temp_directory_path() / "sondrel-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken permissions away; give them back so everything goes.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& path, const std::string& content) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened gives an empty string, not an exception.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}
