// Host time to convert a full-HD photo into display bits with each tone mode,
// against the wire time of sending one image (the target: below 10 %).
#include <algorithm>
#include <chrono>
#include <random>
#include <string>

#include "bench_common.h"
#include "convert/conversion.h"
#ifdef DOGS_BENCH_PICTURE
#include "gif_builder.h"
#include "picture/picture_file.h"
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

// An animation of 1,000 frames of 8 x 8 pixels that wander over a screen of
// side x side, kept, cleared and restored in turn, read and converted. The
// work should follow the frames, not the screen: the large screen's time is
// printed beside the small one's ("against_small", 1 is the ideal) and, as
// every benchmark here, beside the wire time of its frames (one page each).
constexpr int kTinyFrames = 1000;
double smallScreenSeconds = 0;

std::string tinyFramesGif(int side) {
  std::vector<testing::GifFrame> frames;
  for (int i = 0; i < kTinyFrames; ++i) {
    testing::GifFrame frame;
    for (int p = 0; p < 64; ++p) frame.pixels.push_back((p + i) % 3);
    frame.delay = 4;
    frame.left = (i * 37) % (side - 8);
    frame.top = (i * 91) % (side - 8);
    frame.width = 8;
    frame.height = 8;
    frame.disposal = 1 + i % 3;
    frames.push_back(frame);
  }
  return testing::gif(side, side, frames);
}

void TinyFramesOnAScreen(benchmark::State& state, int side) {
  const QByteArray gif = QByteArray::fromStdString(tinyFramesGif(side));
  convert::ConversionOptions options;
  options.dither = convert::Dither::FloydSteinberg;
  std::chrono::duration<double> spent{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const picture::Loaded loaded = picture::decodeFrames(gif, picture::InputKind::Picture,
                                                         QStringLiteral("tiny.gif"), options);
    spent += std::chrono::steady_clock::now() - start;
    if (loaded.frames.size() != kTinyFrames) state.SkipWithError("not every frame read");
    benchmark::DoNotOptimize(loaded.frames.data());
  }
  const auto iterations = std::max<benchmark::IterationCount>(1, state.iterations());
  const double seconds = spent.count() / static_cast<double>(iterations);
  if (smallScreenSeconds == 0) {
    smallScreenSeconds = seconds;
  } else {
    state.counters["against_small"] = seconds / smallScreenSeconds;
  }
  reportAgainstWire(state, static_cast<std::uint64_t>(kTinyFrames) * (3 + 128) * 24);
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
  // The small screen first: the large one's time is set beside it.
  for (const int side : {100, 5000}) {
    const std::string name = "GIF 1000 frames 8x8 on " + std::to_string(side) + "x" +
                             std::to_string(side) + ", floyd-steinberg";
    benchmark::RegisterBenchmark(name.c_str(), TinyFramesOnAScreen, side)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
#endif
}

}  // namespace
}  // namespace dogs::bench

int main(int argc, char** argv) {
  dogs::bench::registerAll();
  return dogs::bench::runWithRatios(argc, argv, "wire");
}
