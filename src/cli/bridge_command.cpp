#include "cli/bridge_command.h"

#include <QCoreApplication>
#include <QFile>

#include "cli/numbers.h"
#include "cli/screenshot.h"
#include "device/description.h"
#include "files/lcd_file.h"

namespace dogs::cli {
namespace {

constexpr double kMinFramesPerSecond = 0.01;
constexpr double kMaxFramesPerSecond = 1000;

const QCommandLineOption kHelp({"h", "help"}, "Show this help.");
const QCommandLineOption kDevice("device", "", "desc");
const QCommandLineOption kBaud("baud", "", "n");
const QCommandLineOption kSimulate("simulate", "");
const QCommandLineOption kCapture("capture", "", "file");
const QCommandLineOption kScreenshot("screenshot", "", "file");

QString helpText(const QString& word, const CommandHelp& help, bool bridgeOptions) {
  QString text = QStringLiteral("Usage: dogs102-usb %1\n\n%2\n").arg(help.synopsis, help.summary);
  QString options = QString::fromUtf8(help.options);
  if (bridgeOptions) options += QString::fromUtf8(kBridgeOptionsHelp);
  options += QStringLiteral("  --help               this help\n");
  text += QStringLiteral("\nOptions of %1:\n%2").arg(word, options);
  return text;
}

}  // namespace

QString badDeviceDescription(const QString& value) {
  return QCoreApplication::translate(
             "cli",
             "--device %1: use d:BUS/ADDR, i:VID:PID, i:VID:PID:INDEX or s:VID:PID:SERIAL "
             "(numbers decimal, or hexadecimal with 0x; e.g. d:001/004, i:0x0403:0x6001:1, "
             "s:0x0403:0x6001:A10KZP5Q)")
      .arg(value);
}

const char* const kBridgeOptionsHelp =
    "  --device DESC        the bridge to use: d:BUS/ADDR, i:VID:PID, i:VID:PID:INDEX or\n"
    "                       s:VID:PID:SERIAL (numbers decimal, or hex with 0x; see `list`);\n"
    "                       default: the first FTDI bridge\n"
    "  --baud N             baud rate of the bridge (default 38400); a rate the bridge\n"
    "                       refuses ends the command with \"Baudraten Einstellungsfehler\"\n"
    "  --simulate           a simulated bridge and display instead of the hardware\n"
    "  --capture FILE       also write every sample sent to FILE, one byte per sample\n"
    "  --screenshot FILE    with --simulate: afterwards, the display's picture as a\n"
    "                       102 x 64 PNG (lit pixels black)\n";

const char* const kDisplayOptionsHelp =
    "  --contrast N         contrast 0..63, sent after the start-up sequence (which sets 16)\n"
    "  --rotate 0|180       180: the module is mounted upside down; pictures and text are\n"
    "                       turned so that they stand upright (default 0)\n";

int usageError(Console& console, const QString& word, const QString& message) {
  console.error(QStringLiteral("%1: %2").arg(word, message));
  console.error(QCoreApplication::translate("cli", "see: dogs102-usb %1 --help").arg(word));
  return kExitUsage;
}

std::optional<int> parseCommand(QCommandLineParser& parser, const QStringList& arguments,
                                Console& console, const CommandHelp& help, bool bridgeOptions,
                                ParseErrorText parseErrorText) {
  const QString word = QString::fromUtf8(help.synopsis).section(QLatin1Char(' '), 0, 0);
  parser.addOption(kHelp);
  if (bridgeOptions) {
    for (const auto& option : {kDevice, kBaud, kSimulate, kCapture, kScreenshot})
      parser.addOption(option);
  }
  if (!parser.parse(arguments)) {
    if (parseErrorText == nullptr) return usageError(console, word, parser.errorText());
    console.error(QStringLiteral("%1: %2").arg(word, parseErrorText(parser, arguments)));
    return kExitUsage;
  }
  if (parser.isSet(kHelp)) {
    for (const QString& line : helpText(word, help, bridgeOptions).split(QLatin1Char('\n')))
      console.print(line);
    return kExitOk;
  }
  return std::nullopt;
}

const QCommandLineOption& framesPerSecondOption() {
  static const QCommandLineOption option(QStringLiteral("fps"), QString(), QStringLiteral("n"));
  return option;
}

std::optional<int> BridgeCommand::readFramesPerSecond(Console& console,
                                                      std::optional<double>& framesPerSecond) {
  QString error;
  framesPerSecond = readPositiveReal(parser_, framesPerSecondOption(), kMaxFramesPerSecond, error);
  // Slower than one frame in 100 s is no animation, and the pause between two
  // frames must stay a number the clock can hold.
  if (error.isEmpty() && framesPerSecond && *framesPerSecond < kMinFramesPerSecond) {
    error = QCoreApplication::translate("cli", "%1 %2: too small; give a number from %3 to %4")
                .arg(optionName(framesPerSecondOption()), parser_.value(framesPerSecondOption()))
                .arg(kMinFramesPerSecond)
                .arg(kMaxFramesPerSecond);
  }
  if (error.isEmpty()) return std::nullopt;
  return usageError(console, error);
}

std::optional<int> BridgeCommand::readWholeNumber(Console& console,
                                                  const QCommandLineOption& option, long long min,
                                                  long long max, long long& value) {
  QString error;
  if (const auto number = cli::readWholeNumber(parser_, option, min, max, error)) value = *number;
  if (error.isEmpty()) return std::nullopt;
  return usageError(console, error);
}

const QCommandLineOption& contrastOption() {
  static const QCommandLineOption option(QStringLiteral("contrast"), QString(),
                                         QStringLiteral("n"));
  return option;
}

const QCommandLineOption& rotateOption() {
  static const QCommandLineOption option(QStringLiteral("rotate"), QString(),
                                         QStringLiteral("degrees"));
  return option;
}

std::optional<QString> readDisplayOptions(const QCommandLineParser& parser,
                                          SessionOptions& options) {
  QString error;
  if (const auto contrast = readWholeNumber(parser, contrastOption(), 0, kMaxContrast, error))
    options.contrast = static_cast<int>(*contrast);
  if (!error.isEmpty()) return error;
  if (parser.isSet(rotateOption())) {
    const QString text = parser.value(rotateOption());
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
      displayOptions_(displayOptions) {
  if (displayOptions_) {
    optionsHelp_ = QByteArray(help.options) + kDisplayOptionsHelp;
    help_.options = optionsHelp_.constData();
    parser_.addOption(contrastOption());
    parser_.addOption(rotateOption());
  }
}

std::optional<int> BridgeCommand::parse(const QStringList& arguments, Console& console) {
  if (const auto status = parseCommand(parser_, arguments, console, help_, true, parseErrorText_))
    return status;
  if (displayOptions_) {
    if (const auto problem = readDisplayOptions(parser_, options_))
      return usageError(console, *problem);
  }
  options_.simulate = parser_.isSet(kSimulate);
  options_.capturePath = parser_.value(kCapture).toStdString();
  if (parser_.isSet(kDevice)) {
    const QString device = parser_.value(kDevice);
    if (!parseDeviceDescription(device.toStdString()))
      return usageError(console, badDeviceDescription(device));
    options_.device = device.toStdString();
  }
  // 0 and rates the bridge cannot make are the bridge's to refuse, as in the window.
  long long baud = options_.baud;
  if (const auto status = readWholeNumber(console, kBaud, 0, kNoLimit, baud)) return status;
  options_.baud = static_cast<std::uint32_t>(baud);
  screenshotPath_ = parser_.value(kScreenshot);
  if (parser_.isSet(kScreenshot) && !options_.simulate)
    return usageError(console, QCoreApplication::translate("cli", "--screenshot needs --simulate"));
  return std::nullopt;
}

std::unique_ptr<Session> BridgeCommand::openSession(const CommandContext& context, Console& console,
                                                    int& status) {
  std::unique_ptr<Session> session;
  try {
    session = std::make_unique<Session>(options_, context.hardware);
  } catch (const SetupError& error) {
    console.error(QString::fromStdString(error.what()));
    status = kExitFile;
    return nullptr;
  }
  // The command goes on, as the window does; its status says that the file is
  // incomplete. The notice's reason, on a line of its own in the window, joins
  // its first line here.
  session->setNoticeHandler([this, &console](const std::string& message) {
    noticed_ = true;
    console.error(QString::fromStdString(message).replace(QLatin1Char('\n'), QStringLiteral(": ")));
  });
  return session;
}

int BridgeCommand::finish(Session& session, Console& console, int status) const {
  if (const auto failure = session.close()) {
    console.error(QString::fromUtf8(failure->message()));
    console.error(QString::fromStdString(failure->diagnostic()));
  }
  if (!screenshotPath_.isEmpty() && session.model() != nullptr) {
    // The same atomic save as every other file: a failed one keeps an older
    // screenshot as it was and leaves no partial file.
    if (const auto failure = writeFileAtomically(screenshotPath_, pictureAsPng(*session.model()))) {
      console.error(QCoreApplication::translate("cli", "cannot write the screenshot %1: %2")
                        .arg(screenshotPath_, failure->reason));
      return kExitFile;
    }
  }
  return status == kExitOk && noticed_ ? kExitFile : status;
}

}  // namespace dogs::cli
