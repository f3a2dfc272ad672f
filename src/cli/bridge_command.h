#pragma once
// What the commands share: parsing with --help and usage errors, and for the
// commands that drive the display the bridge options, the session built from
// them, and the end (close, screenshot).

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "cli/command_line.h"
#include "session/session.h"

namespace dogs::cli {

// The help of one command, in the layout of cli/help.h. Its options' lines
// come from the options themselves (their descriptions).
struct CommandHelp {
  const char* synopsis;  // after "dogs102-usb "
  // Both marked for translation (QT_TRANSLATE_NOOP, context "cli").
  const char* summary;  // what it does, a few lines
  const char* options;  // option lines written by hand, for options without a
                        // description ("" for none)
};

// The options of the commands that drive the display: --device, --baud,
// --simulate, --capture, --screenshot.
const QList<QCommandLineOption>& bridgeOptions();

// After QCommandLineParser::parse(arguments) failed: what is wrong, in the
// program's own words (unknown option, missing value, value for a switch),
// the same for every command and the window. Qt's own texts ("Unknown option
// 'x'.") are never shown.
QString parseErrorText(const QCommandLineParser& parser, const QStringList& arguments);

// What QCommandLineParser::parse() found wrong, in a command's own words.
using ParseErrorText = QString (*)(const QCommandLineParser& parser, const QStringList& arguments);

// Parses a command's arguments (arguments[0] the program name) with its own
// `options` (added here, and shown by --help), -h/--help and, with
// `withBridgeOptions`, the bridge options. nullopt: go on; otherwise the
// command ends with this status: --help printed the help (kExitOk), or a
// usage error was reported (kExitUsage). Without `parseErrorText` a parse
// error is cli::parseErrorText's and a pointer to the help; with it, that
// command's text alone, in one line.
std::optional<int> parseCommand(QCommandLineParser& parser, const QStringList& arguments,
                                Console& console, const CommandHelp& help, bool withBridgeOptions,
                                ParseErrorText parseErrorText = nullptr,
                                const QList<QCommandLineOption>& options = {});

// A failed bridge call on standard error: the fixed message, then the reason.
void reportBridgeFailure(Console& console, const BridgeError& failure);

// Reports a usage error with a pointer to the command's help; returns kExitUsage.
int usageError(Console& console, const QString& word, const QString& message);

// For a command that takes no TEXT or FILE: the first word left over is a
// usage error (its status); nothing otherwise.
std::optional<int> refuseArguments(const QCommandLineParser& parser, Console& console,
                                   const QString& word);

// The --fps option of the commands that pace frames (more than 0, at most
// 1000), described as the command uses it.
QCommandLineOption framesPerSecondOption(const QString& description);

// --contrast and --rotate, for every front end that starts the display
// (BridgeCommand adds them unless told not to).
const QCommandLineOption& contrastOption();
const QCommandLineOption& rotateOption();
// Takes the options, when set, into `options`; the usage error's text otherwise.
std::optional<QString> readDisplayOptions(const QCommandLineParser& parser,
                                          SessionOptions& options);

class BridgeCommand {
 public:
  // With `displayOptions`, it takes --contrast and --rotate too.
  BridgeCommand(const char* word, const CommandHelp& help, ParseErrorText parseErrorText = nullptr,
                bool displayOptions = true);

  QCommandLineParser& parser() { return parser_; }
  // The command's own options, for the parser and the help.
  void addOption(const QCommandLineOption& option) { options_.append(option); }
  void addOptions(const QList<QCommandLineOption>& options) { options_.append(options); }
  // Parses, then checks and takes the bridge options.
  std::optional<int> parse(const QStringList& arguments, Console& console);
  // --fps, when given and valid, into framesPerSecond; a usage error's status otherwise.
  std::optional<int> readFramesPerSecond(Console& console, std::optional<double>& framesPerSecond);
  // A whole-number option from `min` to `max` (see cli/numbers.h) into `value`
  // when given; a usage error's status when malformed.
  std::optional<int> readWholeNumber(Console& console, const QCommandLineOption& option,
                                     long long min, long long max, long long& value);
  int usageError(Console& console, const QString& message) const {
    return cli::usageError(console, word_, message);
  }
  std::optional<int> refuseArguments(Console& console) const {
    return cli::refuseArguments(parser_, console, word_);
  }

  // The session for the options; null when it cannot be built (the reason is
  // reported and `status` set). Its notices (a capture that could not be
  // written) are reported as they come, one line each.
  std::unique_ptr<Session> openSession(const CommandContext& context, Console& console,
                                       int& status);
  // Closes the bridge (a failed close is reported; the status stays) unless
  // it is known to be closed already, then writes the screenshot when asked.
  // A notice during the command or a failed screenshot makes kExitFile where
  // the status was kExitOk.
  int finish(Session& session, Console& console, int status, bool bridgeOpen = true) const;

 private:
  QString word_;
  CommandHelp help_;
  ParseErrorText parseErrorText_;
  bool displayOptions_;
  QCommandLineParser parser_;
  QList<QCommandLineOption> options_;
  SessionOptions sessionOptions_;
  QString screenshotPath_;
  bool noticed_ = false;  // a file the command was asked to write fell short
};

}  // namespace dogs::cli
