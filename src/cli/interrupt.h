#pragma once
// SIGINT, SIGTERM and SIGHUP as a request to stop, for the commands that loop
// (an animation, a stream, the display server). While an InterruptScope
// lives, the first such signal sets a flag and wakes whoever waits on
// interruptWakeFd() instead of ending the process, so that the command can
// show its last frame and close the bridge; a second signal ends the process
// as usual. A signal ignored when the scope begins (nohup) stays ignored.

namespace dogs::cli {

class InterruptScope {
 public:
  InterruptScope();
  ~InterruptScope();
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;
};

// A stop was asked for in the current scope.
bool interruptRequested();
// Becomes readable when a stop is asked for; for poll().
int interruptWakeFd();

}  // namespace dogs::cli
