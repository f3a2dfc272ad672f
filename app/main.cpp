// dogs102-usb: draw on and write to a 102 x 64 graphic LCD through an FT232R
// USB bridge in bit-bang mode.

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

#include "cli/convert_command.h"
#include "cli/std_console.h"
#include "display/ftdi_bridge.h"
#include "window/main_window.h"
#include "window/virtual_display.h"

namespace {

struct Options {
  QCommandLineOption simulate{
      "simulate", "Use a simulated bridge and display instead of the hardware; the picture is "
                  "shown in the window \"Virtuelles Display\"."};
  QCommandLineOption capture{
      "capture", "Append every sample written to the bridge to <file>, one byte per sample "
                 "(raw 8-channel logic capture).", "file"};
};

void describe(QCommandLineParser& parser, const Options& options) {
  parser.setApplicationDescription(
      "Drives a 102 x 64 graphic LCD module through an FT232R USB bridge in bit-bang mode.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(options.simulate);
  parser.addOption(options.capture);
  parser.addPositionalArgument(
      "convert", "Command: \"convert INPUT OUTPUT [options]\" converts a picture into display "
                 "bits (.png, .pbm, .xbm, .lcd, .h, .c) without a window or a display; see "
                 "\"dogs102-usb convert --help\".",
      "[convert INPUT OUTPUT [options]]");
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication::setApplicationName(dogs::kApplicationName);
  QCoreApplication::setApplicationVersion(DOGS_VERSION);
  // Commands run in the terminal only: no window, no display server needed.
  if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("convert")) {
    QCoreApplication console(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeAt(1);
    dogs::cli::StdConsole streams;
    return dogs::cli::runConvert(arguments, streams);
  }

  const Options options;
  QCommandLineParser parser;
  describe(parser, options);

  // Help and version are answered in the terminal, without opening a display.
  for (int i = 1; i < argc; ++i) {
    const QString argument = QString::fromLocal8Bit(argv[i]);
    if (QStringList{"-h", "-?", "--help", "--help-all", "-v", "--version"}.contains(argument)) {
      QCoreApplication console(argc, argv);
      parser.process(console);  // prints and exits
      return 0;
    }
  }

  QApplication app(argc, argv);  // takes Qt's own options such as -platform
  parser.process(app);
  dogs::WindowOptions windowOptions;
  windowOptions.programDirectory = QCoreApplication::applicationDirPath();
  windowOptions.simulate = parser.isSet(options.simulate);
  windowOptions.capturePath = parser.value(options.capture);
  windowOptions.makeBridge = [] { return std::make_unique<dogs::FtdiBridge>(); };

  dogs::Form1 window(std::move(windowOptions));
  if (!window.setupError().isEmpty()) {
    std::fprintf(stderr, "dogs102-usb: %s\n", qPrintable(window.setupError()));
    return 2;
  }
  window.show();
  if (window.virtualDisplay() != nullptr) {
    window.virtualDisplay()->move(window.frameGeometry().topRight() + QPoint(16, 0));
    window.virtualDisplay()->show();
  }
  return QApplication::exec();
}
