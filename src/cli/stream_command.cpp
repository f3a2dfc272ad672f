// `stream`: Start, then 1024-byte frames from standard input until it ends,
// each in the faster wire form (one write with the pages that changed), close.
#include <QCoreApplication>
#include <algorithm>

#include "cli/bridge_command.h"
#include "cli/commands.h"
#include "cli/interrupt.h"

namespace dogs::cli {
namespace {

const CommandHelp kHelp{
    "stream [options]",
    QT_TRANSLATE_NOOP(
        "cli",
        "Starts the display, then reads frames from standard input until it ends and shows\n"
        "each: 1024 bytes in the display's page layout, as in a .lcd file (for example from\n"
        "`dogs102-usb convert anim.gif -`). Only the pages that changed go out. Input that\n"
        "ends inside a frame is an error (status 3) after the frames before it, and a closed\n"
        "standard input one before the display is started. SIGINT, SIGTERM or SIGHUP ends\n"
        "the stream with the bridge closed."),
    ""};

constexpr auto kFrameSize = static_cast<qint64>(kPageImageBytes);

}  // namespace

int runStream(const QStringList& arguments, Console& console, const CommandContext& context) {
  BridgeCommand command("stream", kHelp);
  command.addOption(framesPerSecondOption(QCoreApplication::translate(
      "cli",
      "at most N frames per second (default: each frame as soon as the one before is out)")));
  if (const auto status = command.parse(arguments, console)) return *status;
  if (const auto status = command.refuseArguments(console)) return *status;
  std::optional<double> framesPerSecond;
  if (const auto status = command.readFramesPerSecond(console, framesPerSecond)) return *status;
  // Started with `<&-`: not an empty stream, a mistake, told before the display is touched.
  if (const QString failure = console.inputFailure(); !failure.isEmpty()) {
    command.usageError(console, failure);
    return kExitFile;
  }

  int status = kExitOk;
  const auto session = command.openSession(context, console, status);
  if (!session) return status;
  SystemFrameClock systemClock;
  FrameClock& clock = context.clock != nullptr ? *context.clock : systemClock;
  using Duration = FrameClock::Clock::duration;
  const Duration period = framesPerSecond
                              ? std::chrono::duration_cast<Duration>(
                                    std::chrono::duration<double>(1.0 / *framesPerSecond))
                              : Duration::zero();

  session->start();
  InterruptScope interrupts;
  auto due = clock.now();
  for (qint64 frames = 0;; ++frames) {
    const QByteArray frame = console.readIn(kFrameSize);
    if (clock.stopRequested()) break;  // a frame cut short by a stop is dropped
    // A failed read is no end of the input (standard input a directory, EIO).
    if (const QString failure = console.inputFailure(); !failure.isEmpty()) {
      console.error(QStringLiteral("stream: ") + failure);
      status = kExitFile;
      break;
    }
    if (frame.isEmpty()) break;
    if (frame.size() < kFrameSize) {
      console.error(QCoreApplication::translate(
                        "cli", "standard input ended inside frame %1 (%2 of %3 bytes)")
                        .arg(frames + 1)
                        .arg(frame.size())
                        .arg(kFrameSize));
      status = kExitFile;
      break;
    }
    if (!clock.waitUntil(due)) break;
    session->sendFrame(
        PageImage(reinterpret_cast<const std::uint8_t*>(frame.constData()), PageImage::extent));
    if (framesPerSecond) due = std::max(due + period, clock.now());
  }
  return command.finish(*session, console, status);
}

}  // namespace dogs::cli
