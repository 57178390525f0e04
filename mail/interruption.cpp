#include "interruption.hpp"

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include <sys/socket.h>

namespace sondrel::mail {
namespace {

volatile std::sig_atomic_t noted = 0;
volatile std::sig_atomic_t connection = -1;

extern "C" void note(int) {
  noted = 1;
  // shutdown(2) may be called from a signal handler; errno is kept for the
  // code the signal interrupted.
  const int saved = errno;
  if (connection >= 0) ::shutdown(connection, SHUT_RDWR);
  errno = saved;
}

}  // namespace

void note_interruptions() {
  struct sigaction action{};
  action.sa_handler = note;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // a wait in poll(2) or read(2) ends with EINTR
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
}

bool interrupted() { return noted != 0; }

void set_connection_to_cut(int fd) { connection = fd; }

void cut_connection() {
  if (connection >= 0) ::shutdown(connection, SHUT_RDWR);
}

}  // namespace sondrel::mail
