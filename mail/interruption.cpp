/*
 * Turns three signals into a flag for the caller to poll; nothing clears it, so an interruption
 * once noted stays noted.
 */
#include "interruption.hpp"

#include <csignal>
#include <initializer_list>

namespace sondrel::mail {
namespace {

volatile std::sig_atomic_t noted = 0;

extern "C" void note(int) { noted = 1; }

}  // namespace

void note_interruptions() {
  struct sigaction action{};
  action.sa_handler = note;
  sigemptyset(&action.sa_mask);
  // Lets a restartable system call under way carry on instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
}

bool interrupted() { return noted != 0; }

}  // namespace sondrel::mail
