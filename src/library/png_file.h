#pragma once
// The simulated module's glass as a PNG file, written without any toolkit:
// 102 x 64, greyscale at 1 bit a pixel, lit pixels black (0) and unlit ones
// white (1), the rows deflated by zlib.

#include <cstdint>
#include <string>
#include <vector>

#include "display/controller_model.h"

namespace dogs {

// The whole file.
std::vector<std::uint8_t> pictureAsPng(const ControllerModel& model);

// Writes it under a temporary name beside `path`, then renames it into place:
// a failure leaves an older file as it was and no partial one. 0 on success,
// an errno value otherwise.
int writePictureAsPng(const std::string& path, const ControllerModel& model);

}  // namespace dogs
