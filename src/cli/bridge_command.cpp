/*
 * Turns a command's arguments into session settings, a session built from them, and an exit
 * status. parseCommand registers and parses the options and answers --help; BridgeCommand::parse
 * then checks the values and fills sessionOptions_. openSession builds the session from those
 * settings, and finish closes the bridge and writes the screenshot. The parsing steps hand back an
 * optional status: empty means go on, a value ends the command with that status. The order parse,
 * openSession, finish matters, because each step reads what the one before it stored, down to the
 * notice flag that finish looks at last.
 */
#include "cli/bridge_command.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include "cli/help.h"
#include "cli/numbers.h"
#include "cli/screenshot.h"
#include "device/description.h"
#include "translations/bridge_texts.h"

namespace dogs::cli {
namespace {

// Both limits are accepted values themselves; the upper one leaves 1 ms for each frame.
constexpr double kMinFramesPerSecond = 0.01;
constexpr double kMaxFramesPerSecond = 1000;

// The descriptions are translated while the members are initialised, so the language is fixed at
// the moment the object is built.
struct BridgeOptions {
  QCommandLineOption device{
      QStringLiteral("device"),
      QCoreApplication::translate(
          "cli",
          "the bridge to use: d:BUS/ADDR, i:VID:PID, i:VID:PID:INDEX or s:VID:PID:SERIAL "
          "(numbers decimal, or hex with 0x; see `list`); default: the first FTDI bridge"),
      QStringLiteral("desc")};
  QCommandLineOption baud{
      QStringLiteral("baud"),
      QCoreApplication::translate("cli",
                                  "baud rate of the bridge (default 38400); a rate the bridge "
                                  "refuses ends the command with \"Baudraten Einstellungsfehler\""),
      QStringLiteral("n")};
  QCommandLineOption simulate{
      QStringLiteral("simulate"),
      QCoreApplication::translate("cli", "a simulated bridge and display instead of the hardware")};
  QCommandLineOption capture{
      QStringLiteral("capture"),
      QCoreApplication::translate("cli",
                                  "also write every sample sent to FILE, one byte per sample"),
      QStringLiteral("file")};
  QCommandLineOption screenshot{
      QStringLiteral("screenshot"),
      QCoreApplication::translate("cli",
                                  "with --simulate: afterwards, the display's picture as a "
                                  "102 x 64 PNG (lit pixels black)"),
      QStringLiteral("file")};
};

// Built on first use, when the program's translation is in place.
const BridgeOptions& bridge() {
  // A static at namespace scope would be built before main, when no translator can be installed
  // yet, and its texts would stay in the source language.
  static const BridgeOptions options;
  return options;
}

}  // namespace

// The hint about hexadecimal is added when the vendor or product id starts with 0 and a further
// digit: i:0403:6001 matches, i:0x0403:0x6001 does not, since an x follows each 0. The pattern is
// anchored at the start and spans one colon after the prefix, so a serial number such as 01AB in
// third place does not trigger it.
QString badDeviceDescription(const QString& value) {
  return QCoreApplication::translate(
             "cli",
             "--device %1: use d:BUS/ADDR, i:VID:PID, i:VID:PID:INDEX or s:VID:PID:SERIAL "
             "(numbers decimal, or hexadecimal with 0x; e.g. d:001/004, i:0x0403:0x6001:1, "
             "s:0x0403:0x6001:A10KZP5Q)")
             .arg(value) +
         (QRegularExpression(QStringLiteral("^[is]:(0[0-9]|[^:]*:0[0-9])")).match(value).hasMatch()
              ? QCoreApplication::translate(
                    "cli", "; ids as lsusb prints them are hexadecimal: write 0x0403, not 0403")
              : QString());
}

// The order here is the order in which the help shows these options.
const QList<QCommandLineOption>& bridgeOptions() {
  static const QList<QCommandLineOption> list{bridge().device, bridge().baud, bridge().simulate,
                                              bridge().capture, bridge().screenshot};
  return list;
}

void reportBridgeFailure(Console& console, const BridgeError& failure) {
  console.error(QString::fromUtf8(failure.message()));
  console.error(bridgeDiagnostic(failure));
}

// Word and message go in with a single arg() call, so a "%1" inside the message, which may quote
// what the user typed, is not replaced again.
int usageError(Console& console, const QString& word, const QString& message) {
  console.error(QStringLiteral("%1: %2").arg(word, message));
  console.error(QCoreApplication::translate("cli", "see: dogs102-usb %1 --help").arg(word));
  return kExitUsage;
}

std::optional<int> refuseArguments(const QCommandLineParser& parser, Console& console,
                                   const QString& word) {
  // The list is filled by parsing, so the parser must have parsed before this is called. Only the
  // first leftover word is named.
  const QStringList words = parser.positionalArguments();
  if (words.isEmpty()) return std::nullopt;
  return usageError(
      console, word,
      QCoreApplication::translate("cli", "unexpected argument %1").arg(words.first()));
}

// Tells the three kinds of error apart by elimination, so the order of the tests matters: unknown
// names first, then a last argument that lacks its value, and what remains is a switch with a
// value.
QString parseErrorText(const QCommandLineParser& parser, const QStringList& arguments) {
  const QStringList unknown = parser.unknownOptionNames();
  if (!unknown.isEmpty()) {
    return QCoreApplication::translate("cli", "unknown option %1").arg(dashedName(unknown.first()));
  }
  // A value option takes whatever follows it, so one that misses its value is
  // the last argument.
  const QString last = arguments.size() > 1 ? arguments.last() : QString();
  // A lone "-" is a plain argument, hence the size test. A word with "=" carries its value with
  // it, so it cannot be the one that misses it.
  if (last.size() > 1 && last.startsWith(QLatin1Char('-')) && !last.contains(QLatin1Char('='))) {
    return QCoreApplication::translate("cli", "missing value after %1").arg(last);
  }
  // Otherwise a switch was given a value ("--invert=1"); Qt's text quotes it.
  QString qtText = parser.errorText();
  // Without any quote both searches give -1 and the test below fails. With quotes at 5 and 14, the
  // 8 characters from position 6 are taken, which is the length of "--invert".
  const qsizetype open = qtText.indexOf(QLatin1Char('\''));
  const qsizetype close = qtText.indexOf(QLatin1Char('\''), open + 1);
  if (open >= 0 && close > open) {
    return QCoreApplication::translate("cli", "option %1 takes no value")
        .arg(qtText.mid(open + 1, close - open - 1));
  }
  return qtText;
}

std::optional<int> parseCommand(QCommandLineParser& parser, const QStringList& arguments,
                                Console& console, const CommandHelp& help, bool withBridgeOptions,
                                ParseErrorText parseErrorText,
                                const QList<QCommandLineOption>& options) {
  // The synopsis must therefore begin with the command word: "clear [options]" gives "clear".
  const QString word = QString::fromUtf8(help.synopsis).section(QLatin1Char(' '), 0, 0);
  // One list feeds both the parser and the help text, so the help cannot leave out an option that
  // is accepted here.
  QList<QCommandLineOption> all = options;
  if (withBridgeOptions) all += bridgeOptions();
  all += helpOption();
  parser.addOptions(all);
  // parse() only reports failure; process() would print Qt's own message and end the program,
  // bypassing the console and the exit statuses.
  if (!parser.parse(arguments)) {
    // The parameter hides the function of the same name, so the fallback has to be called with its
    // namespace.
    if (parseErrorText == nullptr)
      return usageError(console, word, cli::parseErrorText(parser, arguments));
    console.error(QStringLiteral("%1: %2").arg(word, parseErrorText(parser, arguments)));
    return kExitUsage;
  }
  // Help is answered after parsing but before values are checked: "--baud x --help" prints the
  // help, while an unknown option beside --help is still a usage error.
  if (parser.isSet(helpOption())) {
    QString text = helpText({QString::fromUtf8(help.synopsis)},
                            QCoreApplication::translate("cli", help.summary), all);
    if (*help.options != '\0') text += QCoreApplication::translate("cli", help.options);
    // Trimming first keeps a trailing newline from becoming an empty last line.
    for (const QString& line : text.trimmed().split(QLatin1Char('\n'))) console.print(line);
    return kExitOk;
  }
  return std::nullopt;
}

QCommandLineOption framesPerSecondOption(const QString& description) {
  return QCommandLineOption(QStringLiteral("fps"), description, QStringLiteral("n"));
}

std::optional<int> BridgeCommand::readFramesPerSecond(Console& console,
                                                      std::optional<double>& framesPerSecond) {
  QString error;
  // The parser finds options by name, so this copy with an empty description reads the one the
  // command added. The command must have added it before parsing.
  const QCommandLineOption fps = framesPerSecondOption(QString());
  framesPerSecond = readPositiveReal(parser_, fps, kMaxFramesPerSecond, error);
  // Slower than one frame in 100 s is no animation, and the pause between two
  // frames must stay a number the clock can hold.
  if (error.isEmpty() && framesPerSecond && *framesPerSecond < kMinFramesPerSecond) {
    // 0.005 ends here, while 0.01 passes. The refused number stays in framesPerSecond, so a caller
    // has to look at the status before using it.
    error = QCoreApplication::translate("cli", "%1 %2: too small; give a number from %3 to %4")
                .arg(optionName(fps), parser_.value(fps))
                .arg(kMinFramesPerSecond)
                .arg(kMaxFramesPerSecond);
  }
  if (error.isEmpty()) return std::nullopt;
  return usageError(console, error);
}

// The value is written only when the option yields a number, so the caller puts its default there
// beforehand, as parse does with the baud rate.
std::optional<int> BridgeCommand::readWholeNumber(Console& console,
                                                  const QCommandLineOption& option, long long min,
                                                  long long max, long long& value) {
  QString error;
  if (const auto number = cli::readWholeNumber(parser_, option, min, max, error)) value = *number;
  if (error.isEmpty()) return std::nullopt;
  return usageError(console, error);
}

const QCommandLineOption& contrastOption() {
  static const QCommandLineOption option(
      QStringLiteral("contrast"),
      QCoreApplication::translate(
          "cli", "contrast 0..63, sent after the start-up sequence (which sets 16)"),
      QStringLiteral("n"));
  return option;
}

const QCommandLineOption& rotateOption() {
  static const QCommandLineOption option(
      QStringLiteral("rotate"),
      QCoreApplication::translate("cli",
                                  "180: the module is mounted upside down; pictures and text are "
                                  "turned so that they stand upright (default 0)"),
      QStringLiteral("0|180"));
  return option;
}

// The result is the reverse of a usual optional: a value means failure. A good contrast is already
// stored when a bad --rotate is refused, so the options should not be used after an error.
std::optional<QString> readDisplayOptions(const QCommandLineParser& parser,
                                          SessionOptions& options) {
  QString error;
  if (const auto contrast = readWholeNumber(parser, contrastOption(), 0, kMaxContrast, error))
    options.contrast = static_cast<int>(*contrast);
  if (!error.isEmpty()) return error;
  if (parser.isSet(rotateOption())) {
    const QString text = parser.value(rotateOption());
    // The text is compared literally, so spellings such as "+180" or "00" are refused.
    if (text == QLatin1String("0")) {
      options.mounting = Mounting::normal;
    } else if (text == QLatin1String("180")) {
      options.mounting = Mounting::upsideDown;
    } else {
      return QCoreApplication::translate("cli", "--rotate %1: give 0 or 180").arg(text);
    }
  }
  return std::nullopt;
}

BridgeCommand::BridgeCommand(const char* word, const CommandHelp& help,
                             ParseErrorText parseErrorText, bool displayOptions)
    : word_(QString::fromUtf8(word)),
      help_(help),
      parseErrorText_(parseErrorText),
      displayOptions_(displayOptions) {}

std::optional<int> BridgeCommand::parse(const QStringList& arguments, Console& console) {
  // The copy keeps the shared display options out of options_, which holds just what the command
  // added itself.
  QList<QCommandLineOption> options = options_;
  if (displayOptions_) options << contrastOption() << rotateOption();
  if (const auto status =
          parseCommand(parser_, arguments, console, help_, true, parseErrorText_, options))
    return status;
  if (displayOptions_) {
    if (const auto problem = readDisplayOptions(parser_, sessionOptions_))
      return usageError(console, *problem);
  }
  sessionOptions_.simulate = parser_.isSet(bridge().simulate);
  sessionOptions_.capturePath = parser_.value(bridge().capture).toStdString();
  if (parser_.isSet(bridge().device)) {
    const QString device = parser_.value(bridge().device);
    // Only the form is checked here, before any session exists; the parsed result is dropped and
    // the text itself is stored. Without --device the session's default stays.
    if (!parseDeviceDescription(device.toStdString()))
      return usageError(console, badDeviceDescription(device));
    sessionOptions_.device = device.toStdString();
  }
  // 0 and rates the bridge cannot make are the bridge's to refuse, as in the window.
  long long baud = sessionOptions_.baud;
  if (const auto status = readWholeNumber(console, bridge().baud, 0, kNoLimit, baud)) return status;
  sessionOptions_.baud = static_cast<std::uint32_t>(baud);
  screenshotPath_ = parser_.value(bridge().screenshot);
  // This asks whether the option was given, not whether its path is non-empty, so an empty path
  // without --simulate is refused too.
  if (parser_.isSet(bridge().screenshot) && !sessionOptions_.simulate)
    return usageError(console, QCoreApplication::translate("cli", "--screenshot needs --simulate"));
  return std::nullopt;
}

std::unique_ptr<Session> BridgeCommand::openSession(const CommandContext& context, Console& console,
                                                    int& status) {
  std::unique_ptr<Session> session;
  try {
    // Only a SetupError is turned into a status here; a BridgeError would pass on to
    // runCommandLine.
    session = std::make_unique<Session>(sessionOptions_, context.hardware);
  } catch (const SetupError& error) {
    console.error(QString::fromStdString(error.what()));
    status = kExitFile;
    return nullptr;
  }
  // The command goes on, as the window does; its status says that the file is
  // incomplete. The notice's reason, on a line of its own in the window, joins
  // its first line here.
  session->setNoticeHandler([this, &console](const std::string& message) {
    // The handler keeps pointers to this command and the console, so both must outlive the
    // session's last notice. The flag is what later lets finish change the status.
    noticed_ = true;
    console.error(QString::fromStdString(message).replace(QLatin1Char('\n'), QStringLiteral(": ")));
  });
  return session;
}

int BridgeCommand::finish(Session& session, Console& console, int status, bool bridgeOpen) const {
  // A failed close comes back as a value instead of an exception, so the screenshot below is still
  // written.
  if (const auto failure = bridgeOpen ? session.close() : std::nullopt)
    reportBridgeFailure(console, *failure);
  if (!screenshotPath_.isEmpty() && session.model() != nullptr &&
      !saveScreenshot(screenshotPath_, *session.model(), console))
    return kExitFile;
  // Read after the close, so a notice raised while closing counts as well. A status that already
  // tells of another failure is kept.
  return status == kExitOk && noticed_ ? kExitFile : status;
}

}  // namespace dogs::cli
