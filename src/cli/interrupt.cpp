#include "cli/interrupt.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace dogs::cli {
namespace {

volatile std::sig_atomic_t requested = 0;
int wakePipe[2] = {-1, -1};
struct sigaction previousInterrupt {};
struct sigaction previousTerminate {};
struct sigaction previousHangUp {};

void onSignal(int) {
  const int saved = errno;
  requested = 1;
  if (wakePipe[1] >= 0 && ::write(wakePipe[1], "!", 1) < 0) {
    // full: a wake-up is pending anyway
  }
  errno = saved;
}

// A signal that the program was started with ignored (nohup, a background
// job of a shell script) stays ignored: whoever started it asked for that.
void catchUnlessIgnored(int signal, const struct sigaction& action, struct sigaction& previous) {
  ::sigaction(signal, nullptr, &previous);
  if (previous.sa_handler != SIG_IGN) ::sigaction(signal, &action, nullptr);
}

void makePipe() {
  if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
    wakePipe[0] = wakePipe[1] = -1;
}

void drain() {
  char sink[64];
  while (wakePipe[0] >= 0 && ::read(wakePipe[0], sink, sizeof(sink)) > 0) {
  }
}

}  // namespace

InterruptScope::InterruptScope() {
  makePipe();
  drain();
  requested = 0;
  struct sigaction action {};
  action.sa_handler = &onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = static_cast<int>(SA_RESETHAND);  // a second signal ends the process
  catchUnlessIgnored(SIGINT, action, previousInterrupt);
  catchUnlessIgnored(SIGTERM, action, previousTerminate);
  catchUnlessIgnored(SIGHUP, action, previousHangUp);  // the terminal closed: stop as cleanly
}

InterruptScope::~InterruptScope() {
  ::sigaction(SIGINT, &previousInterrupt, nullptr);
  ::sigaction(SIGTERM, &previousTerminate, nullptr);
  ::sigaction(SIGHUP, &previousHangUp, nullptr);
  drain();
  requested = 0;
}

bool interruptRequested() { return requested != 0; }

int interruptWakeFd() {
  makePipe();
  return wakePipe[0];
}

}  // namespace dogs::cli
