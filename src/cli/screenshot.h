#pragma once
// The simulated module's picture as a PNG file: 102 x 64, one file pixel per
// display pixel, lit pixels black and unlit ones white, 1 bit per pixel,
// encoded by QImageWriter.

#include <QByteArray>
#include <QString>

#include "cli/console.h"

#include "display/controller_model.h"

namespace dogs::cli {

QByteArray pictureAsPng(const ControllerModel& model);

// Saves the picture to `path` as every other file is saved: a failed save
// keeps an older file as it was and leaves no partial one. False when it
// failed, the reason reported on the console.
bool saveScreenshot(const QString& path, const ControllerModel& model, Console& console);

}  // namespace dogs::cli
