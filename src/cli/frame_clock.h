#pragma once
// The time base for playing frames: when each frame goes out, and whether a
// stop was asked for. The commands get it from their context, so that tests
// can play an animation on a clock of their own without waiting.

#include <chrono>

namespace dogs::cli {

class FrameClock {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~FrameClock() = default;
  virtual Clock::time_point now() = 0;
  // Waits until the given time (returns at once when it has passed); false
  // when a stop was asked for, before or during the wait.
  virtual bool waitUntil(Clock::time_point until) = 0;
  virtual bool stopRequested() = 0;
};

// The steady clock; a stop is SIGINT, SIGTERM or SIGHUP inside an InterruptScope.
class SystemFrameClock : public FrameClock {
 public:
  Clock::time_point now() override { return Clock::now(); }
  bool waitUntil(Clock::time_point until) override;
  bool stopRequested() override;
};

}  // namespace dogs::cli
