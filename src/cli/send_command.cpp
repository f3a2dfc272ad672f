// `send`: Start, the picture, close. The input is whatever `convert` reads,
// converted with the same options. A single picture goes out as the window's
// "Bildschreiben"; an animation plays its frames in the faster wire form (one
// write per frame with the pages that changed) and ends on its last frame.
#include <QCoreApplication>
#include <algorithm>

#include "cli/bridge_command.h"
#include "cli/commands.h"
#include "cli/conversion_options.h"
#include "cli/interrupt.h"
#include "cli/numbers.h"
#include "picture/picture_file.h"

namespace dogs::cli {
namespace {

const CommandHelp kHelp{
    "send INPUT [options]",
    QT_TRANSLATE_NOOP(
        "cli",
        "Starts the display and shows INPUT, read as `convert` reads it: a picture in any\n"
        "format Qt reads, recognised by its content (PNG, JPEG, GIF, BMP, PBM/PGM/PPM, XBM,\n"
        "XPM, TIFF, WebP, ...), converted with the conversion options; a .lcd file (1024\n"
        "bytes a picture in the display's page layout); or C source (.h, .c) as `convert`\n"
        "writes it. Pictures up to 128 x 64 are placed 1:1 at the top left, larger ones\n"
        "scaled down to fit the visible 102 x 64 and centred (--fit scales every picture\n"
        "so). .lcd files and C source are\n"
        "display bits already: of the conversion options they take --invert and --visible.\n"
        "Input of several pictures (an animated GIF, a .lcd file of several times 1024\n"
        "bytes, C source with several frames) is an animation: each frame stays for its\n"
        "own delay (GIF, C source) or 100 ms, and it ends on its last frame. SIGINT,\n"
        "SIGTERM or SIGHUP ends a playing animation on its last frame, with the bridge\n"
        "closed."),
    ""};

using std::chrono::duration_cast;
using Duration = FrameClock::Clock::duration;

// Plays the frames `loops` times (0: until a stop), each at its time; a stop
// ends it early on the last frame.
void play(Session& session, const std::vector<picture::Frame>& frames, FrameClock& clock,
          std::optional<double> framesPerSecond, long long loops) {
  InterruptScope interrupts;
  auto due = clock.now();
  for (long long pass = 0; loops == 0 || pass < loops; ++pass) {
    for (const picture::Frame& frame : frames) {
      if (!clock.waitUntil(due)) {
        session.sendFrame(frames.back().bytes);
        return;
      }
      session.sendFrame(frame.bytes);
      const Duration delay =
          framesPerSecond
              ? duration_cast<Duration>(std::chrono::duration<double>(1.0 / *framesPerSecond))
              : duration_cast<Duration>(std::chrono::milliseconds(frame.delayMs));
      // Keeps the pace; when the wire is slower than the frames, the next one
      // follows at once instead of a burst to catch up.
      due = std::max(due + delay, clock.now());
    }
  }
}

}  // namespace

int runSend(const QStringList& arguments, Console& console, const CommandContext& context) {
  // The options and their errors are convert's, so its words for what the parser finds wrong.
  BridgeCommand command("send", kHelp, &parseErrorText);
  const ConversionOptionSet conversion(ConversionOptionSet::Output::Display);
  const QCommandLineOption loop(
      QStringLiteral("loop"),
      QCoreApplication::translate("cli",
                                  "play the animation N times (default 1; 0: until interrupted)"),
      QStringLiteral("n"));
  command.addOptions(conversion.options());
  command.addOption(framesPerSecondOption(
      QCoreApplication::translate("cli", "frames per second instead of the input's delays")));
  command.addOption(loop);
  if (const auto status = command.parse(arguments, console)) return *status;
  const QStringList inputs = command.parser().positionalArguments();
  if (inputs.size() != 1)
    return command.usageError(console, inputs.isEmpty()
                                           ? QCoreApplication::translate("cli", "no INPUT given")
                                           : QCoreApplication::translate("cli", "one INPUT only"));
  QString problem;
  const std::optional<convert::ConversionOptions> options =
      conversion.read(command.parser(), problem);
  if (!options) {
    console.error(QStringLiteral("send: ") + problem);
    return kExitUsage;
  }
  std::optional<double> framesPerSecond;
  if (const auto status = command.readFramesPerSecond(console, framesPerSecond)) return *status;
  long long loops = 1;
  if (const auto status = command.readWholeNumber(console, loop, 0, kNoLimit, loops))
    return *status;

  // The input is read before the bridge is opened: a bad file leaves the display alone.
  const picture::Loaded loaded = loadInput(inputs.first(), *options, console);
  if (!loaded.ok()) {
    console.error(loaded.failure->line());
    return kExitFile;
  }
  noticeHiddenColumns(inputs.first(), loaded, console);

  int status = kExitOk;
  const auto session = command.openSession(context, console, status);
  if (!session) return status;
  session->start();
  if (loaded.frames.size() == 1) {
    session->image().bytes() = loaded.frames.front().bytes;
    session->sendImage();
  } else {
    SystemFrameClock systemClock;
    play(*session, loaded.frames, context.clock != nullptr ? *context.clock : systemClock,
         framesPerSecond, loops);
  }
  return command.finish(*session, console, status);
}

}  // namespace dogs::cli
