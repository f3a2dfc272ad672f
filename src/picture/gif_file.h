#pragma once
// GIF files through giflib: every image composed onto the logical screen as
// its disposal method says, each with its own delay.
//
// The screen starts transparent, and "restore to background" makes the
// image's area transparent again (as ImageMagick's -coalesce has it; browsers
// do the same). "Restore to previous" puts back what was there before the
// image. Transparency is then composed onto white.

#include <QByteArray>
#include <functional>

#include "convert/conversion.h"
#include "convert/grey_image.h"

namespace dogs::picture {

enum class GifProblem { None, Damaged, TooLarge, TooManyFrames };

bool looksLikeGif(const QByteArray& data);  // "GIF87a" or "GIF89a"

// Each composed screen as it is ready: the whole screen, the area in which it
// differs from the screen before (the first: all of it) and its delay (from
// its control block; 100 ms when none or 0). The screen is the decoder's own
// and changes after the call.
using GifFrameSink = std::function<void(const convert::GreyImage& screen,
                                        const convert::Area& changed, int delayMs)>;

struct GifOutcome {
  GifProblem problem = GifProblem::None;
  long long width = 0;  // of what was too large; else of the screen
  long long height = 0;
};

struct GifLimits {
  long long maxPixels = 0;  // of the screen and of every image in it
  int maxFrames = 0;        // 0: any number
  // A screen of more than reduceAbove pixels is composed reduced by this
  // factor (1 to 8) of its size, keeping one pixel of each square.
  std::function<int(int width, int height)> reduction;
  long long reduceAbove = 0;
};

// maxPixels bounds the screen and every image in it. A file cut short within
// an image, or with an image outside the screen's limits, is damaged (the
// frames handed on before are then to be dropped); one that ends after a
// whole image without the trailer keeps the images it has. Each image costs
// work in proportion to its own area, not the screen's.
// The screen handed on is the reduced one.
GifOutcome decodeGif(const QByteArray& data, const GifLimits& limits, const GifFrameSink& sink);

}  // namespace dogs::picture
