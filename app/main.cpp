// dogs102-usb: draw on and write to a 102 x 64 graphic LCD through an FT232R
// USB bridge in bit-bang mode.

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

#include "display/ftdi_bridge.h"
#include "window/main_window.h"
#include "window/virtual_display.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(dogs::kApplicationName);
  QApplication::setApplicationVersion(DOGS_VERSION);

  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Drives a 102 x 64 graphic LCD module through an FT232R USB bridge in bit-bang mode.");
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption simulate(
      "simulate", "Use a simulated bridge and display instead of the hardware; the picture is "
                  "shown in the window \"Virtuelles Display\".");
  const QCommandLineOption capture(
      "capture", "Append every sample written to the bridge to <file>, one byte per sample "
                 "(raw 8-channel logic capture).", "file");
  parser.addOption(simulate);
  parser.addOption(capture);
  parser.process(app);

  dogs::WindowOptions options;
  options.programDirectory = QCoreApplication::applicationDirPath();
  options.simulate = parser.isSet(simulate);
  options.capturePath = parser.value(capture);
  options.makeBridge = [] { return std::make_unique<dogs::FtdiBridge>(); };

  dogs::Form1 window(std::move(options));
  if (!window.setupError().isEmpty()) {
    std::fprintf(stderr, "dogs102-usb: %s\n", qPrintable(window.setupError()));
    return 2;
  }
  window.show();
  if (window.virtualDisplay() != nullptr) window.virtualDisplay()->show();
  return QApplication::exec();
}
