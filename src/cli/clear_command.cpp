// `clear`: Start, LCD loeschen, close.
#include <QCoreApplication>

#include "cli/bridge_command.h"

#include "cli/commands.h"

namespace dogs::cli {
namespace {

// The macro only marks the text for translation; parseCommand translates it when the help is
// printed.
const CommandHelp kHelp{
    "clear [options]",
    QT_TRANSLATE_NOOP(
        "cli", "Starts the display (as the window's \"Start\"), clears it, and closes the bridge."),
    ""};

}  // namespace

// Nothing touches the bridge until both argument checks have passed.
int runClear(const QStringList& arguments, Console& console, const CommandContext& context) {
  BridgeCommand command("clear", kHelp);
  if (const auto status = command.parse(arguments, console)) return *status;
  if (const auto status = command.refuseArguments(console)) return *status;
  int status = kExitOk;
  const auto session = command.openSession(context, console, status);
  if (!session) return status;
  // A BridgeError from either call skips finish and becomes kExitBridge in runCommandLine.
  session->start();
  session->clearDisplay();
  return command.finish(*session, console, status);
}

}  // namespace dogs::cli
