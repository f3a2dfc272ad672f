/*
 * Waits on the steady clock in a way that a stop request can cut short, checking for the stop
 * before the time, so a stop wins even when the time has passed.
 */
#include "cli/frame_clock.h"

#include <poll.h>

#include <cerrno>

#include "cli/interrupt.h"

namespace dogs::cli {

bool SystemFrameClock::waitUntil(Clock::time_point until) {
  while (!interruptRequested()) {
    const auto left = until - Clock::now();
    if (left <= Clock::duration::zero()) return true;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
    const timespec timeout{static_cast<time_t>(seconds.count()),
                           static_cast<long>(nanoseconds.count())};
    // Sleeps until the time or until the signal handler writes to the pipe.
    pollfd wake{interruptWakeFd(), POLLIN, 0};
    // After an interrupted or early wake the loop works out the remaining time afresh. Any other
    // failure ends the wait early.
    if (::ppoll(&wake, 1, &timeout, nullptr) < 0 && errno != EINTR) return !interruptRequested();
  }
  return false;
}

bool SystemFrameClock::stopRequested() { return interruptRequested(); }

}  // namespace dogs::cli
