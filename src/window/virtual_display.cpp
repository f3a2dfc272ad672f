#include "window/virtual_display.h"

#include <QPainter>

namespace dogs {
namespace {

// Colours of a lit-glass reflective module.
const QColor kGlass(0xB4, 0xC8, 0x96);
const QColor kPixelOn(0x1C, 0x28, 0x1C);
const QColor kBezel(0x30, 0x30, 0x30);

}  // namespace

VirtualDisplay::VirtualDisplay(const ControllerModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(model) {
  setObjectName("VirtuellesDisplay");
  setWindowTitle("Virtuelles Display");
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(ControllerModel::kVisibleWidth * kScale + 2 * kMargin,
               ControllerModel::kVisibleHeight * kScale + 2 * kMargin);
}

QImage VirtualDisplay::picture() const {
  QImage image(ControllerModel::kVisibleWidth, ControllerModel::kVisibleHeight,
               QImage::Format_RGB32);
  for (int y = 0; y < ControllerModel::kVisibleHeight; ++y) {
    for (int x = 0; x < ControllerModel::kVisibleWidth; ++x) {
      image.setPixelColor(x, y, model_.visiblePixel(x, y) ? kPixelOn : kGlass);
    }
  }
  return image;
}

void VirtualDisplay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBezel);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const QRect glass(kMargin, kMargin, ControllerModel::kVisibleWidth * kScale,
                    ControllerModel::kVisibleHeight * kScale);
  painter.drawImage(glass, picture());
}

}  // namespace dogs
