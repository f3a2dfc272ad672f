// `send`: Start, the picture, close. A single picture goes out as the window's
// "Bildschreiben"; an animation plays its frames in the faster wire form (one
// write per frame with the pages that changed) and ends on its last frame.
#include <algorithm>

#include "cli/bridge_command.h"
#include "cli/commands.h"
#include "cli/frames.h"
#include "cli/interrupt.h"

namespace dogs::cli {
namespace {

const CommandHelp kHelp{
    "send INPUT [--fps N] [--loop N] [options]",
    "Starts the display and shows the picture in INPUT, a .lcd file: 1024 bytes in the\n"
    "display's page layout (byte page * 128 + column, bit 0 the top row). A file of\n"
    "several times 1024 bytes is an animation of that many frames, 100 ms each; it\n"
    "ends on its last frame. SIGINT or SIGTERM ends a playing animation on its last\n"
    "frame, with the bridge closed.",
    "  --fps N              frames per second instead of the file's delays\n"
    "  --loop N             play the animation N times (default 1; 0: until interrupted)\n"};

const QCommandLineOption kFps("fps", "", "n");
const QCommandLineOption kLoop("loop", "", "n");

using std::chrono::duration_cast;
using Duration = FrameClock::Clock::duration;

// Plays the frames `loops` times (0: until a stop), each at its time; a stop
// ends it early on the last frame.
void play(Session& session, const std::vector<Frame>& frames, FrameClock& clock,
          std::optional<double> framesPerSecond, int loops) {
  InterruptScope interrupts;
  auto due = clock.now();
  for (int pass = 0; loops == 0 || pass < loops; ++pass) {
    for (const Frame& frame : frames) {
      if (!clock.waitUntil(due)) {
        session.sendFrame(frames.back().bytes);
        return;
      }
      session.sendFrame(frame.bytes);
      const Duration delay = framesPerSecond
                                 ? duration_cast<Duration>(std::chrono::duration<double>(1.0 / *framesPerSecond))
                                 : duration_cast<Duration>(frame.delay);
      // Keeps the pace; when the wire is slower than the frames, the next one
      // follows at once instead of a burst to catch up.
      due = std::max(due + delay, clock.now());
    }
  }
}

}  // namespace

int runSend(const QStringList& arguments, Console& console, const CommandContext& context) {
  BridgeCommand command("send", kHelp);
  command.parser().addOption(kFps);
  command.parser().addOption(kLoop);
  if (const auto status = command.parse(arguments, console)) return *status;
  const QStringList inputs = command.parser().positionalArguments();
  if (inputs.size() != 1)
    return command.usageError(console, inputs.isEmpty() ? QStringLiteral("no INPUT given")
                                                        : QStringLiteral("one INPUT only"));
  std::optional<double> framesPerSecond;
  if (command.parser().isSet(kFps)) {
    framesPerSecond = parseFramesPerSecond(command.parser().value(kFps));
    if (!framesPerSecond)
      return command.usageError(console, QStringLiteral("--fps %1: give a number above 0, at most 1000")
                                             .arg(command.parser().value(kFps)));
  }
  int loops = 1;
  if (command.parser().isSet(kLoop)) {
    const auto count = parseCount(command.parser().value(kLoop));
    if (!count)
      return command.usageError(
          console, QStringLiteral("--loop %1: give a whole number, 0 or more").arg(command.parser().value(kLoop)));
    loops = *count;
  }

  // The input is read before the bridge is opened: a bad file leaves the display alone.
  const LoadedFrames loaded = loadFramesForSend(inputs.first());
  if (loaded.status != kExitOk) {
    console.error(loaded.error);
    return loaded.status;
  }

  int status = kExitOk;
  const auto session = command.openSession(context, console, status);
  if (!session) return status;
  session->start();
  if (loaded.frames.size() == 1) {
    std::copy(loaded.frames.front().bytes.begin(), loaded.frames.front().bytes.end(),
              session->image().bytes().begin());
    session->sendImage();
  } else {
    SystemFrameClock systemClock;
    play(*session, loaded.frames, context.clock != nullptr ? *context.clock : systemClock,
         framesPerSecond, loops);
  }
  return command.finish(*session, console, status);
}

}  // namespace dogs::cli
