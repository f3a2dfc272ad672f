#pragma once
// PNG files straight through libpng, row by row: each row turned into
// luminance over white as it comes and added into a picture reduced by 1 to 8
// on each side, so that memory goes with the reduced picture, not the file's.
// Interlaced files too: their passes are added pixel by pixel where each
// pixel belongs. The input is taken in pieces, as for JPEG.

#include <cstdint>
#include <functional>
#include <span>

#include "convert/grey_image.h"

namespace dogs::picture {

// The next piece of the file, valid until the next call; empty at its end.
using PngInput = std::function<std::span<const std::uint8_t>()>;
// The factor (1 to 8) to reduce a picture of the given size by while decoding.
using PngReduction = std::function<int(int width, int height)>;

enum class PngProblem {
  None,
  Damaged,   // not decodable, or the file ended before the picture did
  TooLarge,  // more than maxPixels; width and height say how many
};

struct PngOutcome {
  PngProblem problem = PngProblem::None;
  convert::GreyImage picture;  // reduced: each pixel the mean of a square of the file's
  long long width = 0;         // the picture's size as stored
  long long height = 0;
};

bool looksLikePng(std::span<const std::uint8_t> start);  // the 8-byte signature

PngOutcome decodePng(const PngInput& input, long long maxPixels, const PngReduction& reduction);

}  // namespace dogs::picture
