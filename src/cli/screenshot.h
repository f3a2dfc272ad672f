#pragma once
// The simulated module's picture as a PNG file: 102 x 64, one file pixel per
// display pixel, lit pixels black and unlit ones white, 1 bit per pixel,
// encoded by QImageWriter.

#include <QByteArray>

#include "display/controller_model.h"

namespace dogs::cli {

QByteArray pictureAsPng(const ControllerModel& model);

}  // namespace dogs::cli
