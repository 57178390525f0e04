// sondrel-lsp: the language server for command files, on standard input
// and output.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

#include "exit_status.hpp"
#include "lsp_options.hpp"
#include "message_reader.hpp"
#include "out_of_memory.hpp"
#include "sbd_writer.hpp"
#include "server.hpp"
#include "standard_streams.hpp"
#include "stdout_buffer.hpp"

namespace sondrel::lsp {
namespace {

long read_standard_input(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, size);
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

// Whether standard input has bytes (or its end) to read at once.
bool input_ready() {
  pollfd descriptor{STDIN_FILENO, POLLIN, 0};
  return ::poll(&descriptor, 1, 0) > 0;
}

// Each message goes out whole, flushed at once: the client waits for it.
// Returns false once standard output cannot be written.
class Connection {
 public:
  void send(const json& message) {
    if (broken_) return;
    const std::string body = message.dump(-1, ' ', false, json::error_handler_t::replace);
    write_stdout("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n");
    write_stdout(body);
    broken_ = flush_stdout() != 0;
  }
  bool broken() const { return broken_; }

 private:
  bool broken_ = false;
};

int serve() {
  Connection connection;
  Server server([&](const json& message) { connection.send(message); }, write_sbd_files_as_sondrel);
  MessageReader reader(read_standard_input);
  std::deque<json> waiting;  // messages read in and not yet handled
  bool input_open = true;

  // Reads one message in; false once the input is done. A cancellation is
  // taken at once: the request it names is still waiting, or answered.
  const auto read_one = [&] {
    for (;;) {
      auto body = reader.next();
      if (!body) {
        switch (body.error()) {
          case FrameProblem::end_of_input:
          case FrameProblem::truncated:
          case FrameProblem::read_failed:
            return false;
          default:
            server.log(problem_text(body.error()), 1);
            continue;
        }
      }
      json message = json::parse(*body, nullptr, false);
      if (message.is_discarded()) {
        server.handle_body(*body);  // answered with a parse error
        return true;
      }
      if (message.is_object() && message.value("method", json()) == "$/cancelRequest") {
        if (const auto params = message.find("params"); params != message.end() && params->is_object()) {
          if (const auto id = params->find("id"); id != params->end()) server.cancel(*id);
        }
        return true;
      }
      waiting.push_back(std::move(message));
      return true;
    }
  };
  const auto more_ready = [&] { return input_open && (reader.has_buffered_message() || input_ready()); };

  // A client that never pauses still sees diagnostics every so many messages.
  constexpr int kMostHandledUnpublished = 64;
  int unpublished = 0;
  while (!server.exit_requested() && !connection.broken()) {
    if (waiting.empty()) {
      // Every request a cancellation could name has been answered.
      server.forget_cancellations();
      if (!input_open) break;
      input_open = read_one();
      continue;
    }
    // Whatever has already come in is read before the first of it is
    // handled, so that a cancelled request is never worked on and a burst
    // of changes is linted once.
    while (more_ready()) input_open = read_one();
    json message = std::move(waiting.front());
    waiting.pop_front();
    server.handle(std::move(message));
    if ((waiting.empty() && !more_ready()) || ++unpublished >= kMostHandledUnpublished) {
      server.publish_changed();
      unpublished = 0;
    }
  }
  if (!server.exit_requested()) server.publish_changed();
  return server.exit_status();
}

}  // namespace
}  // namespace sondrel::lsp

int main(int argc, char** argv) {
  sondrel::buffer_stdout();
  // A client that goes away makes the next write fail, which ends the
  // server, instead of killing it.
  sondrel::outlive_standard_output_reader();
  return sondrel::run_reporting_exhaustion(
      [&] {
        if (auto answered = sondrel::lsp::parse_lsp_command_line(argc, argv)) return *answered;
        return sondrel::lsp::serve();
      },
      "sondrel-lsp: out of memory\n", sondrel::kExitFailure);
}
