/*
 * Copies the model's visible pixels into a 1-bit image and encodes it as PNG in memory. Only the
 * finished bytes are handed to writeFileAtomically, so the target file plays no part in the
 * encoding.
 */
#include "cli/screenshot.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>

#include "files/file_layer.h"

namespace dogs::cli {

QByteArray pictureAsPng(const ControllerModel& model) {
  constexpr int kWidth = ControllerModel::kVisibleWidth;
  constexpr int kHeight = ControllerModel::kVisibleHeight;
  QImage image(kWidth, kHeight, QImage::Format_Mono);
  image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});  // index 1: lit
  // The padding bits at the end of each row too, so that equal pictures give equal files.
  image.fill(0);
  // In a Format_Mono image setPixel() takes an index into the colour table, not a colour: 1 is
  // black here, 0 white.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) image.setPixel(x, y, model.visiblePixel(x, y) ? 1U : 0U);
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  writer.write(image);
  return png;
}

bool saveScreenshot(const QString& path, const ControllerModel& model, Console& console) {
  if (const auto failure = writeFileAtomically(path, pictureAsPng(model))) {
    console.error(QCoreApplication::translate("cli", "cannot write the screenshot %1: %2")
                      .arg(path, failure->reason));
    return false;
  }
  return true;
}

}  // namespace dogs::cli
