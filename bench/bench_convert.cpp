// Host time to convert a full-HD photo into display bits with each tone mode,
// against the wire time of sending one image (the target: below 10 %).
#include <random>

#include "bench_common.h"
#include "convert/conversion.h"
#ifdef DOGS_BENCH_PICTURE
#include "convert/picture_file.h"
#endif

namespace dogs::bench {
namespace {

// Samples of one image transfer (Bildschreiben): 8 pages of 3 address bytes
// and 128 data bytes, 24 samples per byte.
constexpr std::uint64_t kImageSamples = 8 * (3 + 128) * 24;

// Something like a photo: two gradients, a few soft discs, and sensor noise.
convert::GreyImage photo(int width, int height) {
  convert::GreyImage picture(width, height);
  std::mt19937 random(1);
  std::normal_distribution<double> noise(0.0, 12.0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double v = 255.0 * (0.6 * x / width + 0.4 * (height - y) / height);
      for (const auto& [cx, cy, r] :
           {std::tuple{0.3, 0.4, 0.15}, {0.7, 0.6, 0.2}, {0.5, 0.2, 0.08}}) {
        const double dx = x / static_cast<double>(width) - cx;
        const double dy = y / static_cast<double>(height) - cy;
        if (dx * dx + dy * dy < r * r) v *= 0.5;
      }
      picture.at(x, y) = static_cast<std::uint8_t>(std::clamp(v + noise(random), 0.0, 255.0));
    }
  }
  return picture;
}

void Convert(benchmark::State& state, convert::Dither mode, int width, int height) {
  const convert::GreyImage picture = photo(width, height);
  convert::ConversionOptions options;
  options.dither = mode;
  for (auto _ : state) benchmark::DoNotOptimize(convert::convertPicture(picture, options));
  reportAgainstWire(state, kImageSamples);
}

#ifdef DOGS_BENCH_PICTURE
// The step before: a decoded 32-bit picture to luminance, then converted.
void FromQImage(benchmark::State& state) {
  const convert::GreyImage grey = photo(1920, 1080);
  QImage image(1920, 1080, QImage::Format_RGB32);
  for (int y = 0; y < 1080; ++y) {
    for (int x = 0; x < 1920; ++x) {
      const int v = grey.at(x, y);
      image.setPixel(x, y, qRgb(v, (v * 3) / 4, 255 - v));
    }
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(convert::convertPicture(picture::greyImage(image), {}));
  }
  reportAgainstWire(state, kImageSamples);
}
#endif

void registerAll() {
  for (const auto& [width, height] : {std::pair{1920, 1080}, {128, 64}}) {
    for (const convert::Dither mode : convert::kDitherModes) {
      const std::string name = "convert " + std::to_string(width) + "x" + std::to_string(height) +
                               " " + std::string(convert::ditherName(mode));
      benchmark::RegisterBenchmark(name.c_str(), Convert, mode, width, height)
          ->UseRealTime()
          ->Unit(benchmark::kMicrosecond);
    }
  }
#ifdef DOGS_BENCH_PICTURE
  benchmark::RegisterBenchmark("QImage 1920x1080 to grey, convert none", FromQImage)
      ->UseRealTime()
      ->Unit(benchmark::kMicrosecond);
#endif
}

}  // namespace
}  // namespace dogs::bench

int main(int argc, char** argv) {
  dogs::bench::registerAll();
  return dogs::bench::runWithRatios(argc, argv, "wire");
}
