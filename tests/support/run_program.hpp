// Runs the built program as a subprocess, and scratch directories for it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ProgramRun {
  int status = -1;  // exit status; 128 + signal number when killed by one
  std::string out;  // standard output
  std::string err;  // standard error
};

struct RunOptions {
  std::filesystem::path cwd{};  // working directory; the caller's when empty
  // Environment changes on top of the caller's environment, in which the
  // colour variables are unset: a value sets, nullopt unsets.
  std::vector<std::pair<std::string, std::optional<std::string>>> env{};
  std::optional<long> file_size_limit{};  // RLIMIT_FSIZE in bytes (ulimit -f); SIGXFSZ keeps its default action
  std::optional<unsigned> time_limit{};   // seconds, after which the program is killed by SIGALRM
  std::optional<long> memory_limit{};     // RLIMIT_AS in bytes (ulimit -v)
  std::string stdout_path{};              // standard output goes to this file when given
  std::string stdin_path{};               // standard input comes from this file when given, else /dev/null
  bool stdout_broken_pipe = false;        // standard output is a pipe whose reading end is closed
  bool stdout_closed = false;             // the program starts with descriptor 1 closed
  // The reader of standard output goes away (closes the pipe) as soon as
  // it has read this text; the rest of the output is lost.
  std::string stdout_reader_leaves_after{};
  bool stderr_into_stdout = false;  // both streams into the one pipe, as 2>&1 does; `err` stays empty
  bool ignore_sigpipe = false;      // the program starts with SIGPIPE ignored
  // Started by root, the program runs as the user "nobody" (uid 65534 when
  // there is no such entry), without root's groups, so that file
  // permissions apply to it; otherwise this changes nothing.
  bool unprivileged = false;
};

// Runs `program` with `args`. Scratch files go where TMPDIR says.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                       const RunOptions& options = {});

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, const std::string& content);
std::string read_file(const std::filesystem::path& path);
