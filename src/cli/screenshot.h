#pragma once
// The simulated module's picture as a PNG file: 102 x 64, one file pixel per
// display pixel, lit pixels black and unlit ones white. Written here with
// QtCore alone (no image library, no display): 1-bit greyscale, one zlib
// stream, no time stamp or other ancillary chunk, so the same picture always
// gives the same bytes.

#include <QByteArray>

#include "display/controller_model.h"

namespace dogs::cli {

QByteArray pictureAsPng(const ControllerModel& model);

}  // namespace dogs::cli
