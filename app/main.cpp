// dogs102-usb: draw on and write to a 102 x 64 graphic LCD through an FT232R
// USB bridge in bit-bang mode.

#include <QApplication>
#include <QCommandLineParser>
#include <csignal>
#include <cstdio>

#include "files/image_directory.h"
#include "session/session.h"
#include "window/main_window.h"
#include "window/virtual_display.h"
#include "window/window_services.h"
#if DOGS_HAVE_FTDI
#include "device/ftdi_bridge.h"
#endif

namespace {

struct Options {
  QCommandLineOption simulate{
      "simulate", "Use a simulated bridge and display instead of the hardware; the picture is "
                  "shown in the window \"Virtuelles Display\"."};
  QCommandLineOption imageDirectory{
      "image-dir", "Save and load image files (NAME.lcd) in <dir>. Without it: the program's own "
                   "directory when it is writable, else $XDG_DATA_HOME/dogs102-usb/images.", "dir"};
  QCommandLineOption capture{
      "capture", "Write every sample handed to the bridge to <file>, one byte per sample "
                 "(raw 8-channel logic capture). The file is created, or emptied, at start-up. "
                 "If writing to it fails, a message says so once and capturing stops; the "
                 "display keeps working.", "file"};
};

void describe(QCommandLineParser& parser, const Options& options) {
  parser.setApplicationDescription(
      "Drives a 102 x 64 graphic LCD module through an FT232R USB bridge in bit-bang mode.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(options.simulate);
  parser.addOption(options.capture);
  parser.addOption(options.imageDirectory);
}

}  // namespace

int main(int argc, char* argv[]) {
  // A file-size limit then fails the capture's write with EFBIG, which is
  // reported, instead of killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  QCoreApplication::setApplicationName(dogs::kApplicationName);
  QCoreApplication::setApplicationVersion(DOGS_VERSION);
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
  // Qt's own texts (dialog buttons, the parser's complaints) in German, as the window's.
  if (!dogs::installGermanTranslations())
    std::fprintf(stderr, "dogs102-usb: Qt's German translations (qtbase_de.qm) not found; "
                         "dialog buttons stay in English\n");
  parser.process(app);
  dogs::SessionOptions sessionOptions;
  const dogs::ImageDirectory images = dogs::chooseImageDirectory(
      QCoreApplication::applicationDirPath(), parser.value(options.imageDirectory));
  sessionOptions.imageDirectory = images.path.toStdString();
  sessionOptions.createImageDirectory = images.createOnSave;
  sessionOptions.simulate = parser.isSet(options.simulate);
  sessionOptions.capturePath = parser.value(options.capture).toStdString();
  dogs::HardwareFactory hardware;
#if DOGS_HAVE_FTDI
  hardware = [](const dogs::SessionOptions&) { return std::make_unique<dogs::FtdiBridge>(); };
#endif

  std::unique_ptr<dogs::Session> session;
  try {
    session = std::make_unique<dogs::Session>(sessionOptions, hardware);
  } catch (const dogs::SetupError& error) {
    std::fprintf(stderr, "dogs102-usb: %s\n", error.what());
    return 2;
  }
  dogs::Form1 window(*session);
  window.show();
  if (window.virtualDisplay() != nullptr) {
    window.virtualDisplay()->move(window.frameGeometry().topRight() + QPoint(16, 0));
    window.virtualDisplay()->show();
  }
  return QApplication::exec();
}
