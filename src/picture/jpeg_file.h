#pragma once
// JPEG files straight through libjpeg, as luminance: the decoder reduces the
// picture by 2, 4 or 8 in the frequency domain and hands on only the luminance
// (djpeg -scale 1/8 -grayscale does the same), and the input is taken in pieces
// as the decoder asks for them, so a photo file is never in memory at once
// (standard input hands over all it read as one piece). The Exif orientation
// is applied as Qt's reader applies it.
//
// CMYK and YCCK files are left to Qt's reader, which knows how to turn their
// inks into light.

#include <cstdint>
#include <functional>
#include <span>

#include "convert/grey_image.h"

namespace dogs::picture {

// The next piece of the file, valid until the next call; empty at its end (or
// when reading failed, which the caller keeps track of).
using JpegInput = std::function<std::span<const std::uint8_t>()>;

// The power of two (1, 2, 4 or 8) to reduce a picture of the given size
// (after its orientation) by while decoding.
using JpegReduction = std::function<int(int width, int height)>;

enum class JpegProblem {
  None,
  Damaged,      // not decodable, or the file ended before the picture did
  TooLarge,     // more than maxPixels before reduction; width and height say how many
  Unsupported,  // a colour space only Qt's reader handles: nothing decoded
};

struct JpegOutcome {
  JpegProblem problem = JpegProblem::None;
  convert::GreyImage picture;  // oriented and reduced
  long long width = 0;         // the picture's size as stored, before reduction
  long long height = 0;
  long long limit = 0;  // TooLarge: the most pixels a file of its kind may have
};

// A progressive JPEG is decoded from the coefficients of the whole picture
// (2 bytes each, 64 a block of 8 x 8, a block for each component): at most so
// many bytes of them, about 48 megapixels in grey, 32 in colour as cameras
// store it, 16 with colour in full.
inline constexpr long long kMaxCoefficientBytes = 96LL * 1024 * 1024;

bool looksLikeJpeg(std::span<const std::uint8_t> start);  // FF D8 FF

// Throws std::bad_alloc when libjpeg runs out of memory.
JpegOutcome decodeJpeg(const JpegInput& input, long long maxPixels, const JpegReduction& reduction);

// 1 (as stored) to 8, from an Exif block ("Exif\0\0" and a TIFF header); 1 when
// there is none or it cannot be read.
int exifOrientation(std::span<const std::uint8_t> app1);

// A picture turned as an Exif orientation says: 2 mirrored, 3 turned half way,
// 4 flipped, 5 transposed, 6 turned clockwise, 7 transversed, 8 turned
// anticlockwise.
convert::GreyImage oriented(const convert::GreyImage& picture, int orientation);

}  // namespace dogs::picture
