/*
 * Turns the controller model's visible pixels into an image with one image pixel per display
 * pixel, and paints it enlarged inside a bezel. Painting reads only the stored picture_, never the
 * model, so a later change of the model appears once a new render() result is passed to
 * setPicture(). The scale affects the widget's size and the painted area, not the picture.
 */
#include "window/virtual_display.h"

#include <QPainter>
#include <cmath>

#include "display/controller.h"

namespace dogs {
namespace {

// Colours of a lit-glass reflective module.
const QColor kGlass(0xB4, 0xC8, 0x96);
const QColor kPixelOn(0x1C, 0x28, 0x1C);
const QColor kBezel(0x30, 0x30, 0x30);

QColor mix(const QColor& from, const QColor& to, double share) {
  const auto channel = [share](int a, int b) {
    return static_cast<int>(std::lround(a + (b - a) * share));
  };
  return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                channel(from.blue(), to.blue()));
}

// Lit pixels by the contrast: the start-up sequence's 16 gives the module's
// usual dark green, lower values fade towards the glass, higher ones darken
// towards black.
QColor litColour(int contrast) {
  // The share starts at 0.15, so lit pixels stay visible at contrast 0; contrast 8 gives 0.575,
  // which makes red 93.
  if (contrast <= kStartupContrast)
    return mix(kGlass, kPixelOn, 0.15 + 0.85 * contrast / kStartupContrast);
  // Without the cast the integer division would give 0 for every contrast below the maximum.
  return mix(kPixelOn, Qt::black,
             static_cast<double>(contrast - kStartupContrast) / (kMaxContrast - kStartupContrast));
}

}  // namespace

VirtualDisplay::VirtualDisplay(const ControllerModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window), picture_(render(model)) {
  setObjectName("VirtuellesDisplay");
  setWindowTitle("Virtuelles Display");
  // Closing the main window can end the program even while this one is still open.
  setAttribute(Qt::WA_QuitOnClose, false);
  setScale(kScale);
}

void VirtualDisplay::setScale(int scale) {
  scale_ = scale;
  setFixedSize(ControllerModel::kVisibleWidth * scale + 2 * kMargin,
               ControllerModel::kVisibleHeight * scale + 2 * kMargin);
}

QImage VirtualDisplay::render(const ControllerModel& model) {
  QImage image(ControllerModel::kVisibleWidth, ControllerModel::kVisibleHeight,
               QImage::Format_RGB32);
  const QColor lit = litColour(model.contrast());
  for (int y = 0; y < ControllerModel::kVisibleHeight; ++y) {
    for (int x = 0; x < ControllerModel::kVisibleWidth; ++x) {
      image.setPixelColor(x, y, model.visiblePixel(x, y) ? lit : kGlass);
    }
  }
  return image;
}

void VirtualDisplay::setPicture(const QImage& picture) {
  picture_ = picture;
  update();
  emit pictureChanged();
}

void VirtualDisplay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBezel);
  // Keeps the edges of the enlarged pixels hard instead of blending neighbours.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const QRect glass(kMargin, kMargin, ControllerModel::kVisibleWidth * scale_,
                    ControllerModel::kVisibleHeight * scale_);
  painter.drawImage(glass, picture_);
}

}  // namespace dogs
