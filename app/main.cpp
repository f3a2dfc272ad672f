// dogs102-usb: draw on and write to a 102 x 64 graphic LCD through an FT232R
// USB bridge in bit-bang mode. With a command word first (list, clear, send,
// text, stream, convert, serve) it runs that command on the command line, without a
// display; otherwise it opens the window.

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "cli/bridge_command.h"
#include "cli/command_line.h"
#include "cli/help.h"
#include "cli/numbers.h"
#include "cli/serve_command.h"
#include "cli/std_console.h"
#include "device/description.h"
#include "files/image_directory.h"
#include "session/session.h"
#include "translations/translations.h"
#include "window/main_window.h"
#include "window/virtual_display.h"
#include "window/window_services.h"
#if DOGS_HAVE_FTDI
#include "device/ftdi_bridge.h"
#endif

namespace {

// Built once the translations are installed, so that --help speaks the user's language.
struct Options {
  QCommandLineOption simulate{
      "simulate", QCoreApplication::translate(
                      "cli",
                      "Use a simulated bridge and display instead of the hardware; the picture "
                      "is shown in the window \"Virtuelles Display\".")};
  QCommandLineOption imageDirectory{
      "image-dir",
      QCoreApplication::translate(
          "cli",
          "Save and load image files (NAME.lcd) in DIR. Without it: the program's own "
          "directory when it is writable, else $XDG_DATA_HOME/dogs102-usb/images."),
      "dir"};
  QCommandLineOption capture{
      "capture",
      QCoreApplication::translate(
          "cli",
          "Write every sample handed to the bridge to FILE, one byte per sample "
          "(raw 8-channel logic capture). The file is created, or emptied, at start-up. "
          "If writing to it fails, a message says so once and capturing stops; the "
          "display keeps working."),
      "file"};
  QCommandLineOption device{
      "device",
      QCoreApplication::translate(
          "cli",
          "The bridge that \"Start\" opens: d:BUS/ADDR, i:VID:PID, i:VID:PID:INDEX or "
          "s:VID:PID:SERIAL (numbers decimal, or hex with 0x; see `dogs102-usb list`). "
          "Default: the first FTDI bridge."),
      "desc"};
  QCommandLineOption baud{
      "baud",
      QCoreApplication::translate(
          "cli",
          "The rate \"Start\" sets on the bridge (default 38400); a rate the bridge refuses "
          "shows \"Baudraten Einstellungsfehler\"."),
      "n"};
  // The same as the commands': one text each.
  QCommandLineOption contrast = dogs::cli::contrastOption();
  QCommandLineOption rotate = dogs::cli::rotateOption();

  QList<QCommandLineOption> all() const {
    return {simulate, capture, imageDirectory, device, baud, contrast, rotate};
  }
};

void describe(QCommandLineParser& parser, const Options& options) {
  parser.setApplicationDescription(QCoreApplication::translate(
      "cli",
      "Drives a 102 x 64 graphic LCD module through an FT232R USB bridge in bit-bang mode.\n"
      "Without a command it opens the window; with one it runs it on the command line."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOptions(options.all());
}

dogs::HardwareFactory hardwareFactory() {
#if DOGS_HAVE_FTDI
  return [](const dogs::SessionOptions& options) {
    return std::make_unique<dogs::FtdiBridge>(options.device);
  };
#else
  return nullptr;
#endif
}

int usageError(const QString& message) {
  std::fprintf(stderr, "%s: %s\n", dogs::kApplicationName, message.toLocal8Bit().constData());
  return dogs::cli::kExitUsage;
}

// What the window's arguments get wrong that can be told without a display:
// a command word after an option, a malformed --device.
std::optional<int> checkWindowArguments(int argc, char* argv[], const Options& options) {
  // The options that take the next argument as their value.
  QStringList takesValue;
  for (const QCommandLineOption& option : options.all()) {
    if (!option.valueName().isEmpty()) takesValue << dogs::cli::dashedName(option.names().first());
  }
  for (int i = 1; i < argc; ++i) {
    const QString argument = QString::fromLocal8Bit(argv[i]);
    const QString previous = QString::fromLocal8Bit(argv[i - 1]);
    const bool isValue = takesValue.contains(previous);
    if (!isValue && dogs::cli::isCommandWord(argument)) {
      return usageError(
          QCoreApplication::translate("cli", "the command comes first: %1 %2 [options]")
              .arg(dogs::kApplicationName, argument));
    }
    QString device;
    if (argument.startsWith("--device=")) device = argument.mid(9);
    if (previous == "--device") device = argument;
    if ((argument.startsWith("--device=") || previous == "--device") &&
        !dogs::parseDeviceDescription(device.toStdString())) {
      return usageError(dogs::cli::badDeviceDescription(device));
    }
  }
  return std::nullopt;
}

dogs::cli::CommandContext commandContext() {
  dogs::cli::CommandContext context;
  context.hardware = hardwareFactory();
  context.serve = &dogs::cli::runServe;
#if DOGS_HAVE_FTDI
  context.listBridges = &dogs::listFtdiBridges;
#endif
  return context;
}

int runCommandLine(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  dogs::installTranslations();
  dogs::cli::StdConsole console;
  dogs::cli::CommandContext context = commandContext();
  for (int i = 0; i < argc; ++i) context.rawArguments << QByteArray(argv[i]);
  return dogs::cli::finishStandardStreams(
      dogs::cli::runCommandLine(QCoreApplication::arguments(), console, context));
}

// The arguments without Qt's -platform NAME, which QApplication takes.
QStringList withoutPlatform(const QStringList& arguments) {
  QStringList rest;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == QLatin1String("-platform")) {
      ++i;
      continue;
    }
    rest << arguments[i];
  }
  return rest;
}

// What can be answered before the window opens, in the terminal and without a
// display: help, version, arguments the window would refuse, no display at all.
std::optional<int> answerWithoutDisplay(int argc, char* argv[]) {
  // Help and version name the program, not the path that started it.
  char programName[] = "dogs102-usb";
  std::vector<char*> named(argv, argv + argc);
  named[0] = programName;
  int namedCount = argc;
  QCoreApplication console(namedCount, named.data());
  dogs::installTranslations();
  const Options options;
  QCommandLineParser parser;
  describe(parser, options);
  for (int i = 1; i < argc; ++i) {
    const QString argument = QString::fromLocal8Bit(argv[i]);
    if (QStringList{"-v", "--version", "--help-all"}.contains(argument)) {
      // Qt prints these and ends the program with exit(0): the streams are
      // checked on the way out.
      std::atexit([] {
        if (const int status = dogs::cli::finishStandardStreams(0)) std::_Exit(status);
      });
      parser.process(console);  // prints and exits
      return 0;
    }
    if (QStringList{"-h", "-?", "--help"}.contains(argument)) {
      const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                       QCoreApplication::translate("cli", "show the version"));
      const QString help = dogs::cli::helpText(
          {QStringLiteral("[options]"), QStringLiteral("COMMAND [options]")},
          parser.applicationDescription(),
          QList<QCommandLineOption>{dogs::cli::helpOption(), version} + options.all(),
          dogs::cli::commandsHelp(commandContext()));
      dogs::cli::StdConsole().writeOut(help.toLocal8Bit());
      return dogs::cli::finishStandardStreams(0);
    }
  }
  if (const auto status = checkWindowArguments(argc, argv, options)) return *status;
  // Over SSH or from cron there is no display: say what works there instead of
  // letting Qt abort when it finds no platform to open the window on.
  const bool platformGiven = std::any_of(argv + 1, argv + argc, [](const char* argument) {
    return std::strcmp(argument, "-platform") == 0;
  });
  if (!platformGiven && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    // A mistyped option is still a usage error, display or not.
    const QStringList arguments = withoutPlatform(QCoreApplication::arguments());
    if (!parser.parse(arguments)) return usageError(dogs::cli::parseErrorText(parser, arguments));
    std::fprintf(stderr, "%s: %s\n", dogs::kApplicationName,
                 QCoreApplication::translate(
                     "cli",
                     "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
                     "unset); the commands run without one: dogs102-usb --help")
                     .toLocal8Bit()
                     .constData());
    return EXIT_FAILURE;
  }
  return std::nullopt;
}

// Qt ends the program with abort (status 134) when the window system it is
// pointed at cannot be reached, for example a DISPLAY that names no running X
// server, after several lines of its own. While the application starts, Qt's
// messages are held back: a fatal one becomes one line and status 1; the others
// are passed on once it has started.
class StartupMessages {
 public:
  StartupMessages() { previousHandler = qInstallMessageHandler(&StartupMessages::hold); }
  ~StartupMessages() {
    qInstallMessageHandler(previousHandler);
    for (const auto& [type, message] : heldMessages)
      previousHandler(type, QMessageLogContext(), message);
    heldMessages.clear();
  }
  StartupMessages(const StartupMessages&) = delete;
  StartupMessages& operator=(const StartupMessages&) = delete;

 private:
  static void hold(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
      heldMessages.append({type, message});
      return;
    }
    // The platform's own words say what failed ("could not connect to display :1").
    const QString reason = heldMessages.isEmpty() ? message : heldMessages.first().second;
    std::fprintf(
        stderr, "%s: %s\n", dogs::kApplicationName,
        QCoreApplication::translate(
            "cli", "cannot open the window (%1); the commands run without a display: %2 --help")
            .arg(reason, QLatin1String(dogs::kApplicationName))
            .toLocal8Bit()
            .constData());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
  }

  static inline QtMessageHandler previousHandler = nullptr;
  static inline QList<QPair<QtMsgType, QString>> heldMessages;
};

}  // namespace

int main(int argc, char* argv[]) {
  dogs::cli::holdClosedStandardStreams();
  // A file-size limit then fails the capture's write with EFBIG, which is
  // reported, instead of killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  QCoreApplication::setApplicationName(dogs::kApplicationName);
  QCoreApplication::setApplicationVersion(DOGS_VERSION);

  // A word first selects the command line: no display needed.
  if (argc > 1 && argv[1][0] != '-') return runCommandLine(argc, argv);
  if (const auto status = answerWithoutDisplay(argc, argv)) return *status;

  std::optional<StartupMessages> startup(std::in_place);
  QApplication app(argc, argv);  // takes Qt's own options such as -platform
  startup.reset();
  // The window's captions and messages are its own and stay as they are; Qt's
  // dialogs (buttons, file dialogs) and the program's other texts follow the
  // user's language.
  const dogs::InstalledTranslations translations = dogs::installTranslations();
  if (!translations.qtFound)
    std::fprintf(stderr, "%s: %s\n", dogs::kApplicationName,
                 QCoreApplication::translate(
                     "cli",
                     "Qt's own translations (qtbase_%1.qm) not found; dialog buttons stay in "
                     "English")
                     .arg(translations.language)
                     .toLocal8Bit()
                     .constData());
  const Options options;
  QCommandLineParser parser;
  describe(parser, options);
  // An unknown option is a usage error, as on the command line.
  if (!parser.parse(QCoreApplication::arguments()))
    return usageError(dogs::cli::parseErrorText(parser, QCoreApplication::arguments()));
  if (!parser.positionalArguments().isEmpty()) {
    return usageError(QCoreApplication::translate("cli", "unknown command \"%1\"; see %2 --help")
                          .arg(parser.positionalArguments().first(), dogs::kApplicationName));
  }
  dogs::SessionOptions sessionOptions;
  const dogs::ImageDirectory images = dogs::chooseImageDirectory(
      QCoreApplication::applicationDirPath(), parser.value(options.imageDirectory));
  sessionOptions.imageDirectory = images.path.toStdString();
  sessionOptions.createImageDirectory = images.createOnSave;
  sessionOptions.simulate = parser.isSet(options.simulate);
  sessionOptions.capturePath = parser.value(options.capture).toStdString();
  sessionOptions.device = parser.value(options.device).toStdString();
  if (const auto problem = dogs::cli::readDisplayOptions(parser, sessionOptions))
    return usageError(*problem);
  // 0 and rates the bridge cannot make are the bridge's to refuse, as on the command line.
  QString baudError;
  if (const auto baud =
          dogs::cli::readWholeNumber(parser, options.baud, 0, dogs::cli::kNoLimit, baudError))
    sessionOptions.baud = static_cast<std::uint32_t>(*baud);
  if (!baudError.isEmpty()) return usageError(baudError);

  std::unique_ptr<dogs::Session> session;
  try {
    session = std::make_unique<dogs::Session>(sessionOptions, hardwareFactory());
  } catch (const dogs::SetupError& error) {
    std::fprintf(stderr, "dogs102-usb: %s\n", error.what());
    return dogs::cli::kExitFile;
  }
  dogs::identifyApplication();
  dogs::Form1 window(*session);
  window.fitInto(window.screen()->availableGeometry());
  window.show();
  window.showVirtualDisplay();
  return QApplication::exec();
}
