#pragma once
// GIF files through giflib: every image composed onto the logical screen as
// its disposal method says, each with its own delay.
//
// The screen starts transparent, and "restore to background" makes the
// image's area transparent again (as ImageMagick's -coalesce has it; browsers
// do the same). "Restore to previous" puts back what was there before the
// image. Transparency is then composed onto white.

#include <QByteArray>
#include <optional>
#include <string>
#include <vector>

#include "convert/grey_image.h"

namespace dogs::picture {

struct GifFrame {
  convert::GreyImage picture;  // the whole screen after this image
  int delayMs = 0;             // from its control block; 100 ms when none or 0
};

enum class GifProblem { None, Damaged, TooLarge };

struct GifFrames {
  std::vector<GifFrame> frames;
  GifProblem problem = GifProblem::None;
  long long width = 0;  // of what was too large
  long long height = 0;
};

bool looksLikeGif(const QByteArray& data);  // "GIF87a" or "GIF89a"

// maxPixels bounds the screen and every image in it. A file cut short within
// an image, or with an image outside the screen's limits, is damaged; one that
// ends after a whole image without the trailer keeps the images it has.
GifFrames decodeGif(const QByteArray& data, long long maxPixels);

}  // namespace dogs::picture
