// `text`: Start, optionally LCD loeschen, then Textschreiben as the window
// writes the contents of its text field, close.
#include "cli/bridge_command.h"

#include <QCoreApplication>
#include "cli/commands.h"

namespace dogs::cli {
namespace {

const CommandHelp kHelp{
    "text TEXT [--clear] [options]",
    "Starts the display and writes TEXT from the top left in the built-in 8 x 8 font\n"
    "(capital letters and digits; 16 characters a line, 8 lines), as the window's\n"
    "\"Textschreiben\" does. Quote TEXT when it holds spaces; put -- before a TEXT that\n"
    "starts with a dash.",
    "  --clear              clear the display first\n"};

const QCommandLineOption kClear("clear", "");

}  // namespace

int runText(const QStringList& arguments, Console& console, const CommandContext& context) {
  BridgeCommand command("text", kHelp);
  command.parser().addOption(kClear);
  if (const auto status = command.parse(arguments, console)) return *status;
  const QStringList texts = command.parser().positionalArguments();
  if (texts.size() != 1) {
    return command.usageError(console, texts.isEmpty()
                                           ? QCoreApplication::translate("cli", "no TEXT given")
                                           : QCoreApplication::translate(
                                                 "cli", "one TEXT only (quote text with spaces)"));
  }
  int status = kExitOk;
  const auto session = command.openSession(context, console, status);
  if (!session) return status;
  session->start();
  if (command.parser().isSet(kClear)) session->clearDisplay();
  session->writeText(texts.first().toStdU32String());
  return command.finish(*session, console, status);
}

}  // namespace dogs::cli
