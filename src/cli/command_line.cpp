/*
 * Picks the function for the command word from one table, runs it, and turns a failed bridge call
 * into an exit status. The same table supplies the command list of the program's help, where each
 * synopsis is obtained by running the command with --help against a console that merely records. A
 * new command thus needs a row here and has to answer --help without side effects.
 */
#include "cli/command_line.h"

#include <QCoreApplication>

#include "cli/bridge_command.h"
#include "cli/commands.h"
#include "cli/convert_command.h"
#include "cli/help.h"

namespace dogs::cli {
namespace {

// The summary is stored untranslated, because the table is a compile-time constant; commandsHelp
// translates it when it is shown.
struct Command {
  const char* word;
  const char* summary;  // one line for the program's --help
  CommandFunction run;
};

// One row per command. Its synopsis is the command's own (its --help).
constexpr Command kCommands[] = {
    {"list", QT_TRANSLATE_NOOP("cli", "the attached FTDI bridges, with what --device needs"),
     &runList},
    {"clear", QT_TRANSLATE_NOOP("cli", "start the display and clear it"), &runClear},
    {"send",
     QT_TRANSLATE_NOOP(
         "cli",
         "show a picture or play an animation: any INPUT that convert reads, converted alike"),
     &runSend},
    {"text",
     QT_TRANSLATE_NOOP("cli", "write TEXT in the built-in font, or with --font in any font"),
     &runText},
    {"fonts",
     QT_TRANSLATE_NOOP("cli", "the short font names and what each covers; no display needed"),
     &runFonts},
    {"font",
     QT_TRANSLATE_NOOP("cli",
                       "a glyph table for firmware with a function that draws a line; no display "
                       "needed"),
     &runFont},
    {"stream", QT_TRANSLATE_NOOP("cli", "show 1024-byte frames from standard input"), &runStream},
    {"set",
     QT_TRANSLATE_NOOP("cli",
                       "start the display, then change its settings; the picture in its memory "
                       "stays"),
     &runSet},
    {"decode",
     QT_TRANSLATE_NOOP("cli",
                       "the controller traffic in a capture (--capture, or a logic analyser's raw "
                       "export), its faults and wire time, and the picture it leaves; no display "
                       "or bridge needed"),
     &runDecode},
    {"convert",
     QT_TRANSLATE_NOOP("cli",
                       "turn a picture (any format Qt reads), .lcd or .h/.c into .png, .pbm, "
                       ".xbm, .lcd, .h, .c or - (.lcd bytes on standard output); no display or "
                       "bridge needed"),
     +[](const QStringList& arguments, Console& console, const CommandContext&) {
       // The plus sign turns the lambda into a plain function pointer, which the table needs; the
       // lambda itself drops the context that runConvert does not take.
       return runConvert(arguments, console);
     }},
    {"serve",
     QT_TRANSLATE_NOOP("cli",
                       "a display server for status programs such as lcdproc (its protocol, "
                       "20 x 8 characters) until SIGINT, SIGTERM or SIGHUP"),
     +[](const QStringList& arguments, Console& console, const CommandContext& context) {
       // This test comes before any parsing, so without a serve function even --help ends here,
       // and the program's help then lists the bare word.
       if (context.serve == nullptr) {
         console.error(QStringLiteral("serve: not in this build"));
         return kExitUsage;
       }
       return context.serve(arguments, console, context);
     }},
};

// A command's synopsis: the first line of its --help, after "Usage: dogs102-usb ".
class HelpReader : public Console {
 public:
  void error(const QString&) override {}
  void print(const QString& line) override {
    // Empty lines before the synopsis are passed over, and everything after it is ignored.
    if (first.isEmpty()) first = line;
  }
  bool writeOut(const QByteArray&) override { return true; }
  QByteArray readIn(qint64) override { return {}; }
  QString first;
};

// Really runs the command, so it depends on --help being answered before a session is opened, as
// parseCommand does.
QString commandSynopsis(const Command& command, const CommandContext& context) {
  HelpReader reader;
  command.run({QLatin1String(kProgramName), QStringLiteral("--help")}, reader, context);
  // Drops the first two words: "Usage: dogs102-usb clear [options]" gives "clear [options]". A
  // translated usage line must keep two words in front of the synopsis.
  const QString synopsis = reader.first.section(QLatin1Char(' '), 2);
  return synopsis.isEmpty() ? QLatin1String(command.word) : synopsis;
}

// The match is exact and respects case. The pointer leads into the static table, so it stays
// valid, and null means an unknown word.
const Command* findCommand(const QString& word) {
  for (const Command& command : kCommands)
    if (word == QLatin1String(command.word)) return &command;
  return nullptr;
}

}  // namespace

bool isCommandWord(const QString& word) { return findCommand(word) != nullptr; }

int runCommandLine(const QStringList& arguments, Console& console, const CommandContext& context) {
  // value() gives an empty string when the argument is missing, so a call without a command word
  // ends as an unknown command and not in an index out of range.
  const QString word = arguments.value(1);
  const Command* command = findCommand(word);
  if (command == nullptr) {
    QStringList words;
    for (const Command& known : kCommands) words << QLatin1String(known.word);
    console.error(QCoreApplication::translate(
                      "cli", "unknown command \"%1\" (commands: %2; see dogs102-usb --help)")
                      .arg(word, words.join(QStringLiteral(", "))));
    return kExitUsage;
  }
  // The command word is cut out and the program name put back in front, because the parser skips
  // the first element: "dogs102-usb clear --baud 9600" becomes "dogs102-usb --baud 9600".
  QStringList rest = arguments.mid(2);
  rest.prepend(arguments.value(0));
  // The one place where a failed bridge call ends a command.
  try {
    // If a BridgeError leaves the command, its local objects, the session among them, are already
    // destroyed when the handler below reports the failure.
    return command->run(rest, console, context);
  } catch (const BridgeError& failure) {
    reportBridgeFailure(console, failure);
    return kExitBridge;
  }
}

QString commandsHelp(const CommandContext& context) {
  QList<QPair<QString, QString>> rows;
  for (const Command& command : kCommands) {
    rows.append(
        {commandSynopsis(command, context), QCoreApplication::translate("cli", command.summary)});
  }
  // arg() binds to the first text alone, before the parts are joined, so a percent sign in a
  // synopsis or description is left as it is.
  return QCoreApplication::translate(
             "cli", "Commands (each without a window; %1 COMMAND --help tells more):\n")
             .arg(QLatin1String(kProgramName)) +
         twoColumns(rows) + QLatin1Char('\n') +
         QCoreApplication::translate("cli", "Options of the commands that drive the display:\n") +
         optionLines(bridgeOptions()) + QLatin1Char('\n') +
         QCoreApplication::translate("cli", "Options of clear, send, text, stream and serve:\n") +
         optionLines({contrastOption(), rotateOption()}) + QLatin1Char('\n') +
         QCoreApplication::translate(
             "cli",
             "Exit status: 0 done; 1 a bridge call failed, or the window found no display to\n"
             "open; 2 usage error; 3 a file could not be read or written; 4 decode found\n"
             "faults, or serve could not listen on its address.\n");
}

}  // namespace dogs::cli
