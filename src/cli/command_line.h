#pragma once
// The command line: `dogs102-usb WORD [arguments]` runs one command without a
// window. The program (app/main.cpp) builds the context with the real bridge,
// lister and clock; tests pass recording or emulated ones.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "cli/console.h"
#include "cli/frame_clock.h"
#include "device/bridge_listing.h"
#include "session/session.h"

namespace dogs::cli {

struct CommandContext {
  HardwareFactory hardware;                    // the bridge for a session; null: none in this build
  std::function<BridgeListing()> listBridges;  // null: none in this build
  FrameClock* clock = nullptr;                 // null: the system clock
  // The program's arguments as bytes, for text that is not UTF-8 (Qt's
  // arguments hold U+FFFD for such bytes); empty: only the decoded ones.
  QList<QByteArray> rawArguments;
  // The display server (`serve`), a front end of its own; null: none in this build.
  int (*serve)(const QStringList& arguments, Console& console,
               const CommandContext& context) = nullptr;
};

// A command: arguments[0] is the program's name, the rest what followed the word.
using CommandFunction = int (*)(const QStringList& arguments, Console& console,
                                const CommandContext& context);

// Whether the word names a command (and so the command line, not the window).
bool isCommandWord(const QString& word);

// Runs `arguments[1]` with the rest; returns the exit status. A failed bridge
// call ends any command here: its message and diagnostic go to standard error
// and the status is kExitBridge.
int runCommandLine(const QStringList& arguments, Console& console, const CommandContext& context);

// The usage error for a --device value that names no bridge, with the forms it takes.
QString badDeviceDescription(const QString& value);

// The commands and their options, for --help; each command's synopsis is the
// one its own --help shows (with `context`, also of the commands it brings).
QString commandsHelp(const CommandContext& context = {});

}  // namespace dogs::cli
