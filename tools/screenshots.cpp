// Renews the README's pictures: starts the window with the simulated bridge,
// presses "Start", draws a picture on the editor grid, sends it with
// "Bildschreiben" and saves both windows as PNG files into the given folder.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdio>

#include "window/main_window.h"
#include "window/virtual_display.h"

namespace {

void click(dogs::Form1& form, const char* name) {
  QTest::mouseClick(form.findChild<QPushButton*>(name), Qt::LeftButton);
  form.waitUntilIdle();
}

// Presses the editor cell of pixel (x, y) the way a user would, with the mouse.
void press(dogs::Form1& form, int x, int y) {
  const QPoint at((x * 100 + 50) / dogs::kTwipsPerPixel, (y * 100 + 50) / dogs::kTwipsPerPixel);
  QTest::mousePress(&form, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, at);
}

void drawPicture(dogs::Form1& form, const dogs::Bildpuffer& image) {
  // A frame round the 102 x 64 visible area.
  for (int x = 0; x < 102; ++x) {
    press(form, x, 0);
    press(form, x, 63);
  }
  for (int y = 1; y < 63; ++y) {
    press(form, 0, y);
    press(form, 101, y);
  }
  // A circle with a smile.
  auto plot = [&](double cx, double cy, double r, double from, double to) {
    int lastX = -1;
    int lastY = -1;
    for (double a = from; a <= to; a += 0.01) {
      const int x = static_cast<int>(std::lround(cx + r * std::cos(a)));
      const int y = static_cast<int>(std::lround(cy + r * std::sin(a)));
      if (x == lastX && y == lastY) continue;
      if (!image.lit(x, y)) press(form, x, y);
      lastX = x;
      lastY = y;
    }
  };
  plot(51, 32, 24, 0, 2 * M_PI);
  plot(51, 34, 13, 0.35, M_PI - 0.35);
  for (const int eye : {42, 60}) {
    for (int dx = 0; dx < 3; ++dx)
      for (int dy = 0; dy < 4; ++dy) press(form, eye + dx, 22 + dy);
  }
}

// A picture as a user might bring one: larger than the display, shaded, with a
// dark shape and lettering.
QImage samplePicture() {
  QImage picture(640, 400, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(30, 30, 30));
  painter.drawEllipse(QPointF(170, 200), 130, 130);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(170, 200), 80, 80);
  painter.setBrush(QColor(30, 30, 30));
  painter.drawRect(150, 60, 40, 280);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(120);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(20, 20, 20));
  painter.drawText(QRect(320, 60, 300, 280), Qt::AlignCenter, QStringLiteral("LCD"));
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(dogs::kApplicationName);
  const QString target = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
  QDir().mkpath(target);

  QTemporaryDir programDirectory;
  dogs::SessionOptions options;
  options.simulate = true;
  options.imageDirectory = programDirectory.path().toStdString();
  dogs::Session session(options, nullptr);
  dogs::Form1 form(session);
  form.show();
  form.showVirtualDisplay();
  if (!QTest::qWaitForWindowExposed(&form)) return 1;

  click(form, "Command1");
  click(form, "Command4");
  drawPicture(form, session.image());
  click(form, "Bildschreiben");
  form.findChild<QLineEdit*>("Text2")->setText("HALLO DOGS102");
  QTest::qWait(200);

  bool ok = form.grab().save(target + "/main-window.png") &&
            form.virtualDisplay()->grab().save(target + "/virtual-display.png");

  // A picture dropped on the window, then sent: the walk-through's pictures.
  const QString picturePath = programDirectory.filePath("bild.png");
  ok = ok && samplePicture().save(picturePath) &&
       samplePicture()
           .scaledToWidth(320, Qt::SmoothTransformation)
           .save(target + "/import-picture.png");
  form.findChild<QLineEdit*>("Text2")->clear();
  form.importPicture(picturePath);
  click(form, "Bildschreiben");
  QTest::qWait(200);
  ok = ok && form.grab().save(target + "/import-window.png") &&
       form.virtualDisplay()->grab().save(target + "/import-display.png");
  std::printf("%s\n", ok ? "saved the pictures" : "could not save");
  return ok ? 0 : 1;
}
