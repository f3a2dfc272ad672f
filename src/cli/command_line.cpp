#include "cli/command_line.h"

#include <QCoreApplication>

#include "cli/bridge_command.h"
#include "cli/commands.h"
#include "cli/convert_command.h"

namespace dogs::cli {
namespace {

struct Command {
  const char* word;
  const char* synopsis;
  const char* summary;
  CommandFunction run;
};

// One row per command; a summary of several lines breaks where it says "\n".
constexpr Command kCommands[] = {
    {"list", "list", "the attached FTDI bridges, with what --device needs", &runList},
    {"clear", "clear [options]", "start the display and clear it", &runClear},
    {"send",
     "send INPUT [--threshold N] [--dither MODE] [--invert] [--visible] [--fps N] [--loop N] "
     "[options]",
     "show a picture or play an animation: any INPUT that convert reads, converted alike",
     &runSend},
    {"text",
     "text TEXT [--clear] [--font FONT [--size PX] [--at X,Y] [--align A] [--wrap] [--invert]] "
     "[options]",
     "write TEXT in the built-in font, or with --font in any font", &runText},
    {"fonts", "fonts", "the short font names and what each covers; no display needed", &runFonts},
    {"font",
     "font FONT OUTPUT.h [--size PX] [--chars TEXT] [--chars-from FILE] [--range A-B]... "
     "[--name NAME]",
     "a glyph table for firmware with a function that draws a line; no display needed", &runFont},
    {"stream", "stream [--fps N] [options]", "show 1024-byte frames from standard input",
     &runStream},
    {"set",
     "set [--contrast N] [--inverse on|off] [--all-on on|off] [--sleep|--wake] [--scroll LINE] "
     "[options]",
     "start the display, then change its settings; the picture in its memory stays", &runSet},
    {"decode", "decode CAPTURE [--rate N] [--pins MAP] [--screenshot FILE]",
     "the controller traffic in a capture (--capture, or a logic analyser's raw export),\n"
     "its faults and wire time, and the picture it leaves; no display or bridge needed",
     &runDecode},
    {"convert",
     "convert INPUT OUTPUT [--threshold N] [--dither MODE] [--invert] [--visible] [--name NAME]",
     "turn a picture (any format Qt reads), .lcd or .h/.c into .png, .pbm, .xbm, .lcd, .h, .c\n"
     "or - (.lcd bytes on standard output); no display or bridge needed",
     +[](const QStringList& arguments, Console& console, const CommandContext&) {
       return runConvert(arguments, console);
     }},
    {"serve", "serve [--listen ADDR:PORT] [options]",
     "a display server for status programs such as lcdproc (its protocol, 20 x 8\n"
     "characters) until SIGINT or SIGTERM",
     +[](const QStringList& arguments, Console& console, const CommandContext& context) {
       if (context.serve == nullptr) {
         console.error(QStringLiteral("serve: not in this build"));
         return kExitUsage;
       }
       return context.serve(arguments, console, context);
     }},
};

const Command* findCommand(const QString& word) {
  for (const Command& command : kCommands)
    if (word == QLatin1String(command.word)) return &command;
  return nullptr;
}

}  // namespace

bool isCommandWord(const QString& word) { return findCommand(word) != nullptr; }

int runCommandLine(const QStringList& arguments, Console& console, const CommandContext& context) {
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
  QStringList rest = arguments.mid(2);
  rest.prepend(arguments.value(0));
  // The one place where a failed bridge call ends a command.
  try {
    return command->run(rest, console, context);
  } catch (const BridgeError& failure) {
    console.error(QString::fromUtf8(failure.message()));
    console.error(QString::fromStdString(failure.diagnostic()));
    return kExitBridge;
  }
}

QString commandsHelp() {
  QString text = QStringLiteral("Commands (no window; dogs102-usb COMMAND --help for details):\n");
  for (const Command& command : kCommands) {
    const QString summary = QLatin1String(command.summary)
                                .toString()
                                .replace(QLatin1Char('\n'), QStringLiteral("\n      "));
    text += QStringLiteral("  %1\n      %2\n").arg(QLatin1String(command.synopsis), summary);
  }
  text += QStringLiteral("\nOptions of the commands that drive the display:\n");
  text += QString::fromUtf8(kBridgeOptionsHelp);
  text += QStringLiteral("\nOptions of clear, send, text, stream and serve:\n");
  text += QString::fromUtf8(kDisplayOptionsHelp);
  text += QStringLiteral(
      "\nExit status: 0 done, 1 a bridge call failed, 2 usage error, 3 a file could not be\n"
      "read or written, 4 decode found faults or serve could not listen on its address.\n");
  return text;
}

}  // namespace dogs::cli
