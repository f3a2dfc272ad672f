#pragma once
// Turning a grey picture into display bits: where it goes on the 128 x 64
// frame, and how its tones become lit and unlit pixels.
//
// Placement: a picture of at most 128 x 64 is put 1:1 at the top left, so that
// pixel art stays exact (columns 102..127 are then in display memory but not
// visible). A larger one is scaled down by area averaging, keeping its aspect
// ratio, to fit the visible 102 x 64 area, and centred in it. With `fit` every
// picture is scaled so (a smaller one up, pixel by pixel, without blurring).
//
// Tone: a pixel darker than the threshold is lit. Dithering replaces the plain
// threshold; every mode leaves pure black and pure white as they are. Invert
// swaps lit and unlit over the area the picture covers; the rest of the frame
// is always unlit. Threshold 0 lights nothing in any mode. The automatic
// threshold is found per picture by Otsu's method.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "convert/frame.h"
#include "convert/grey_image.h"

namespace dogs::convert {

enum class Dither { None, FloydSteinberg, Atkinson, Bayer4, Bayer8 };

// The modes by their command-line names, in the order shown to users.
inline constexpr Dither kDitherModes[] = {Dither::None, Dither::FloydSteinberg, Dither::Atkinson,
                                          Dither::Bayer4, Dither::Bayer8};
std::string_view ditherName(
    Dither mode);  // "none", "floyd-steinberg", "atkinson", "bayer4", "bayer8"
std::optional<Dither> ditherFromName(std::string_view name);

struct ConversionOptions {
  int threshold = 128;         // 0..255: a luminance below it is lit
  bool autoThreshold = false;  // the threshold from each picture's histogram instead
  bool fit = false;            // every picture scaled to fill the visible 102 x 64
  Dither dither = Dither::None;
  bool invert = false;
  bool visibleOnly = false;  // clear columns 102..127; picture outputs are 102 wide
  std::string name;          // C identifier for .h/.c/.xbm output; empty: from the file name
};

// Where a picture of the given size lands in the frame, at its placed size.
struct Placement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool scaled = false;
  friend bool operator==(const Placement&, const Placement&) = default;
};
Placement placementFor(int width, int height, bool fit = false);

// The picture at its placed size: itself when it fits 1:1, else scaled.
GreyImage placedPicture(const GreyImage& picture, bool fit = false);

// Otsu's threshold: the level that splits the luminance histogram into the
// two classes of greatest between-class variance (a pixel below it is lit).
// Where a range of levels splits equally well (a gap between the tones), its
// middle; a picture of one tone gets the default 128.
int otsuThreshold(const GreyImage& picture);

// Whether any pixel in columns 102..127, which the module does not show, is lit.
bool litBeyondVisible(const FrameBytes& bytes);

// Area-averaging reduction to width x height (each at most the source's).
GreyImage scaleDown(const GreyImage& picture, int width, int height);

// The whole conversion: placement, tone, invert and visible-only.
FrameBytes convertPicture(const GreyImage& picture, const ConversionOptions& options);

// A rectangle of a picture, in its pixels.
struct Area {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const Area&, const Area&) = default;
};
// The part that both hold (empty when none).
Area intersection(const Area& a, const Area& b);
// The smallest area that holds both.
Area unite(const Area& a, const Area& b);

// The frames of an animation, each a whole picture of one size that differs
// from the one before only within a known area: a large picture's reduction
// is redone only where that area reaches, the rest kept from the frame
// before, so that a small change on a large canvas costs little. Each result
// is what convertPicture gives for the whole picture.
class FrameSequence {
 public:
  explicit FrameSequence(ConversionOptions options);
  ~FrameSequence();
  FrameSequence(const FrameSequence&) = delete;
  FrameSequence& operator=(const FrameSequence&) = delete;
  // The first picture, and one of another size, are converted whole.
  FrameBytes next(const GreyImage& picture, const Area& changed);

 private:
  struct Reduction;
  ConversionOptions options_;
  std::unique_ptr<Reduction> reduction_;
};

// For input that already is display bits (.lcd, C source): invert over the
// whole frame and visible-only. Threshold and dithering do not apply.
void applyToBits(FrameBytes& bytes, const ConversionOptions& options);

}  // namespace dogs::convert
