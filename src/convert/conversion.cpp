#include "convert/conversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace dogs::convert {
namespace {

std::size_t at(int x, int y, int width) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(x);
}

// The source pixels that make up each output pixel of an area-averaging
// reduction, with the share of each: output o covers source [o * r, (o + 1) * r)
// for r = source / output.
struct Taps {
  std::vector<int> first;          // per output: first source index
  std::vector<int> count;          // per output: number of source pixels
  std::vector<float> weights;      // per output, count of them, in order, summing to 1
  std::vector<std::size_t> start;  // per output: where its weights begin
};

Taps tapsFor(int source, int output) {
  Taps taps;
  const double ratio = static_cast<double>(source) / output;
  for (int o = 0; o < output; ++o) {
    const double begin = o * ratio;
    const double end = std::min(static_cast<double>(source), (o + 1) * ratio);
    const int first = static_cast<int>(std::floor(begin));
    const int last = std::min(source, static_cast<int>(std::ceil(end)));  // exclusive
    taps.first.push_back(first);
    taps.start.push_back(taps.weights.size());
    int count = 0;
    for (int i = first; i < last; ++i) {
      const double share = std::min(end, i + 1.0) - std::max(begin, static_cast<double>(i));
      if (share <= 0) continue;
      taps.weights.push_back(static_cast<float>(share / ratio));
      ++count;
    }
    taps.count.push_back(count);
  }
  return taps;
}

// row[x] += source[x] * share for count pixels. In blocks of a fixed size
// copied out first: the compiler can then work on a block at once even at
// -O2, with no overlap between the bytes and the sums to rule out.
void addWeightedRow(float* row, const std::uint8_t* source, std::size_t count, float share) {
  constexpr std::size_t kBlock = 16;
  std::size_t x = 0;
  for (; x + kBlock <= count; x += kBlock) {
    std::array<std::uint8_t, kBlock> block{};
    std::memcpy(block.data(), source + x, kBlock);
    for (std::size_t k = 0; k < kBlock; ++k) row[x + k] += static_cast<float>(block[k]) * share;
  }
  for (; x < count; ++x) row[x] += static_cast<float>(source[x]) * share;
}

std::uint8_t toByte(float value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0F, 255.0F)));
}

// Area averaging from one size to another, for the whole picture or a part of
// the result: each output pixel is computed the same way either way.
class Reducer {
 public:
  Reducer(const GreyImage& picture, int width, int height)
      : down_(tapsFor(picture.height, height)), across_(tapsFor(picture.width, width)) {}

  // The output pixels in `outputs` (an area of `scaled`) from `picture`.
  void reduce(const GreyImage& picture, GreyImage& scaled, const Area& outputs) const {
    if (outputs.empty()) return;
    // The source columns the outputs take their pixels from.
    const auto firstOutput = static_cast<std::size_t>(outputs.left);
    const auto lastOutput = static_cast<std::size_t>(outputs.left + outputs.width - 1);
    const int from = across_.first[firstOutput];
    const int to = across_.first[lastOutput] + across_.count[lastOutput];
    const auto columns = static_cast<std::size_t>(to - from);

    // Columns first: each output row sums whole source rows, a straight run
    // over memory; then each of those few rows is reduced across.
    std::vector<float> row(columns);
    for (int o = outputs.top; o < outputs.top + outputs.height; ++o) {
      std::fill(row.begin(), row.end(), 0.0F);
      const float* weight = down_.weights.data() + down_.start[static_cast<std::size_t>(o)];
      for (int k = 0; k < down_.count[static_cast<std::size_t>(o)]; ++k) {
        const std::uint8_t* source =
            picture.pixels.data() +
            at(from, down_.first[static_cast<std::size_t>(o)] + k, picture.width);
        addWeightedRow(row.data(), source, columns, weight[k]);
      }
      for (int x = outputs.left; x < outputs.left + outputs.width; ++x) {
        const float* w = across_.weights.data() + across_.start[static_cast<std::size_t>(x)];
        const float* pixel = row.data() + (across_.first[static_cast<std::size_t>(x)] - from);
        float sum = 0;
        for (int k = 0; k < across_.count[static_cast<std::size_t>(x)]; ++k) sum += pixel[k] * w[k];
        scaled.at(x, o) = toByte(sum);
      }
    }
  }

  // The output pixels whose source pixels lie (partly) in `changed`.
  Area reaching(const Area& changed) const {
    const auto [left, right] = spanOf(across_, changed.left, changed.left + changed.width);
    const auto [top, bottom] = spanOf(down_, changed.top, changed.top + changed.height);
    return {left, top, right - left, bottom - top};
  }

 private:
  // The outputs [first, last) that take a source pixel in [begin, end).
  static std::pair<int, int> spanOf(const Taps& taps, int begin, int end) {
    const auto outputs = static_cast<int>(taps.first.size());
    int first = 0;
    while (first < outputs && taps.first[static_cast<std::size_t>(first)] +
                                      taps.count[static_cast<std::size_t>(first)] <=
                                  begin) {
      ++first;
    }
    int last = first;
    while (last < outputs && taps.first[static_cast<std::size_t>(last)] < end) ++last;
    return {first, last};
  }

  Taps down_;
  Taps across_;
};

// Ordered-dither matrix of size n (a power of two), values 0..n*n-1, built
// by the usual recursion M(2n) = [4M, 4M+2; 4M+3, 4M+1].
std::vector<int> bayerMatrix(int n) {
  std::vector<int> m{0};
  for (int size = 1; size < n; size *= 2) {
    std::vector<int> next(static_cast<std::size_t>(4 * size * size));
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const int v = 4 * m[at(x, y, size)];
        next[at(x, y, 2 * size)] = v;
        next[at(x + size, y, 2 * size)] = v + 2;
        next[at(x, y + size, 2 * size)] = v + 3;
        next[at(x + size, y + size, 2 * size)] = v + 1;
      }
    }
    m = std::move(next);
  }
  return m;
}

using Bits = std::vector<std::uint8_t>;  // one 0/1 per pixel of the placed picture

Bits threshold(const GreyImage& picture, int level) {
  Bits lit(picture.pixels.size());
  for (std::size_t i = 0; i < lit.size(); ++i) lit[i] = picture.pixels[i] < level ? 1 : 0;
  return lit;
}

// Each cell's threshold is moved by an offset spread evenly and symmetrically
// around the chosen one, kept within 1..255 so that pure black is always lit
// and pure white never.
Bits ordered(const GreyImage& picture, int level, int n) {
  const std::vector<int> matrix = bayerMatrix(n);
  const int cells = n * n;
  Bits lit(picture.pixels.size());
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const int rank = matrix[at(x % n, y % n, n)];
      const int offset = (2 * rank + 1) * 128 / cells - 128;
      const int cell = std::clamp(level + offset, 1, 255);
      lit[at(x, y, picture.width)] = picture.at(x, y) < cell ? 1 : 0;
    }
  }
  return lit;
}

struct Share {
  int dx;
  int dy;
  float weight;
};

// Error diffusion over the picture; pixels at exactly 0 or 255 carry no
// error, so a pure black-and-white picture comes out unchanged.
Bits diffuse(const GreyImage& picture, int level, std::span<const Share> shares, bool serpentine) {
  const int w = picture.width;
  const int h = picture.height;
  std::vector<float> value(picture.pixels.begin(), picture.pixels.end());
  Bits lit(picture.pixels.size());
  for (int y = 0; y < h; ++y) {
    const bool backwards = serpentine && y % 2 == 1;
    const int step = backwards ? -1 : 1;
    for (int i = 0; i < w; ++i) {
      const int x = backwards ? w - 1 - i : i;
      const float v = value[at(x, y, w)];
      const bool on = v < static_cast<float>(level);
      lit[at(x, y, w)] = on ? 1 : 0;
      const float error = v - (on ? 0.0F : 255.0F);
      if (error == 0.0F) continue;
      for (const Share& share : shares) {
        const int tx = x + share.dx * step;
        const int ty = y + share.dy;
        if (tx < 0 || tx >= w || ty >= h) continue;
        value[at(tx, ty, w)] += error * share.weight;
      }
    }
  }
  return lit;
}

constexpr Share kFloydSteinberg[] = {
    {1, 0, 7.0F / 16}, {-1, 1, 3.0F / 16}, {0, 1, 5.0F / 16}, {1, 1, 1.0F / 16}};
// Atkinson passes on three quarters of the error, which keeps contrast.
constexpr Share kAtkinson[] = {{1, 0, 1.0F / 8}, {2, 0, 1.0F / 8}, {-1, 1, 1.0F / 8},
                               {0, 1, 1.0F / 8}, {1, 1, 1.0F / 8}, {0, 2, 1.0F / 8}};

// Nearest-neighbour enlargement: pixel art grows into blocks of whole pixels.
GreyImage scaleUp(const GreyImage& picture, int width, int height) {
  GreyImage scaled(width, height);
  for (int y = 0; y < height; ++y) {
    const int sy = static_cast<int>(static_cast<long long>(y) * picture.height / height);
    for (int x = 0; x < width; ++x) {
      const int sx = static_cast<int>(static_cast<long long>(x) * picture.width / width);
      scaled.at(x, y) = picture.at(sx, sy);
    }
  }
  return scaled;
}

Bits tone(const GreyImage& picture, const ConversionOptions& options) {
  const int level = std::clamp(options.autoThreshold ? otsuThreshold(picture) : options.threshold,
                               0, 255);
  if (level == 0) return Bits(picture.pixels.size(), 0);
  switch (options.dither) {
    case Dither::None:
      break;
    case Dither::FloydSteinberg:
      return diffuse(picture, level, kFloydSteinberg, true);
    case Dither::Atkinson:
      return diffuse(picture, level, kAtkinson, false);
    case Dither::Bayer4:
      return ordered(picture, level, 4);
    case Dither::Bayer8:
      return ordered(picture, level, 8);
  }
  return threshold(picture, level);
}

void clearInvisibleColumns(FrameBytes& bytes) {
  for (int page = 0; page < kFrameHeight / 8; ++page) {
    for (int column = kVisibleWidth; column < kFrameWidth; ++column) {
      bytes[byteIndex(column, page * 8)] = 0;
    }
  }
}

// Whether the placement makes a picture of this size smaller (and not larger
// or not at all): by area averaging.
bool reduces(const Placement& placement, int width, int height) {
  return placement.scaled && placement.width <= width && placement.height <= height;
}

// The placed picture, toned, at its place in the frame.
FrameBytes toFrame(const GreyImage& placed, const Placement& placement,
                   const ConversionOptions& options) {
  FrameBytes bytes{};
  const Bits lit = tone(placed, options);
  for (int y = 0; y < placed.height; ++y) {
    for (int x = 0; x < placed.width; ++x) {
      const bool on = (lit[at(x, y, placed.width)] != 0) != options.invert;
      if (on) setLit(bytes, placement.x + x, placement.y + y, true);
    }
  }
  if (options.visibleOnly) clearInvisibleColumns(bytes);
  return bytes;
}

}  // namespace

std::string_view ditherName(Dither mode) {
  switch (mode) {
    case Dither::None:
      return "none";
    case Dither::FloydSteinberg:
      return "floyd-steinberg";
    case Dither::Atkinson:
      return "atkinson";
    case Dither::Bayer4:
      return "bayer4";
    case Dither::Bayer8:
      return "bayer8";
  }
  return "none";
}

std::optional<Dither> ditherFromName(std::string_view name) {
  for (const Dither mode : kDitherModes) {
    if (ditherName(mode) == name) return mode;
  }
  return std::nullopt;
}

Placement placementFor(int width, int height, bool fit) {
  if (width <= 0 || height <= 0) return {};
  if (!fit && width <= kFrameWidth && height <= kFrameHeight) return {0, 0, width, height, false};
  const double scale = std::min(static_cast<double>(kVisibleWidth) / width,
                                static_cast<double>(kFrameHeight) / height);
  const int w = std::clamp(static_cast<int>(std::lround(width * scale)), 1, kVisibleWidth);
  const int h = std::clamp(static_cast<int>(std::lround(height * scale)), 1, kFrameHeight);
  return {(kVisibleWidth - w) / 2, (kFrameHeight - h) / 2, w, h, true};
}

GreyImage scaleDown(const GreyImage& picture, int width, int height) {
  GreyImage scaled(width, height);
  const Reducer reducer(picture, width, height);
  reducer.reduce(picture, scaled, {0, 0, width, height});
  return scaled;
}

GreyImage placedPicture(const GreyImage& picture, bool fit) {
  const Placement placement = placementFor(picture.width, picture.height, fit);
  if (!placement.scaled) return picture;
  if (reduces(placement, picture.width, picture.height)) {
    return scaleDown(picture, placement.width, placement.height);
  }
  return scaleUp(picture, placement.width, placement.height);
}

int otsuThreshold(const GreyImage& picture) {
  std::array<double, 256> histogram{};
  for (const std::uint8_t pixel : picture.pixels) ++histogram[pixel];
  const auto total = static_cast<double>(picture.pixels.size());
  double sumAll = 0;
  for (int i = 0; i < 256; ++i) sumAll += i * histogram[static_cast<std::size_t>(i)];
  // Class 0 holds the tones 0..k; the best k, and the last k that ties with it.
  double dark = 0;
  double darkSum = 0;
  double best = -1;
  int first = -1;
  int last = -1;
  for (int k = 0; k < 255; ++k) {
    dark += histogram[static_cast<std::size_t>(k)];
    darkSum += k * histogram[static_cast<std::size_t>(k)];
    const double light = total - dark;
    if (dark == 0) continue;
    if (light == 0) break;
    const double difference = darkSum / dark - (sumAll - darkSum) / light;
    const double between = dark * light * difference * difference;
    if (between > best) {
      best = between;
      first = last = k;
    } else if (between == best) {
      last = k;
    }
  }
  if (first < 0) return ConversionOptions{}.threshold;
  return (first + last) / 2 + 1;
}

bool litBeyondVisible(const FrameBytes& bytes) {
  for (int page = 0; page < kFrameHeight / 8; ++page) {
    for (int column = kVisibleWidth; column < kFrameWidth; ++column) {
      if (bytes[byteIndex(column, page * 8)] != 0) return true;
    }
  }
  return false;
}

FrameBytes convertPicture(const GreyImage& picture, const ConversionOptions& options) {
  if (picture.empty()) return FrameBytes{};
  return toFrame(placedPicture(picture, options.fit),
                 placementFor(picture.width, picture.height, options.fit), options);
}

Area intersection(const Area& a, const Area& b) {
  const int left = std::max(a.left, b.left);
  const int top = std::max(a.top, b.top);
  const int right = std::min(a.left + a.width, b.left + b.width);
  const int bottom = std::min(a.top + a.height, b.top + b.height);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

Area unite(const Area& a, const Area& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int left = std::min(a.left, b.left);
  const int top = std::min(a.top, b.top);
  const int right = std::max(a.left + a.width, b.left + b.width);
  const int bottom = std::max(a.top + a.height, b.top + b.height);
  return {left, top, right - left, bottom - top};
}

// What the frame before left: its placed picture, and how it was reduced.
struct FrameSequence::Reduction {
  int width = 0;  // of the source pictures
  int height = 0;
  Placement placement;
  GreyImage placed;
  std::optional<Reducer> reducer;  // none where the picture is not reduced
};

FrameSequence::FrameSequence(ConversionOptions options) : options_(std::move(options)) {}
FrameSequence::~FrameSequence() = default;

FrameBytes FrameSequence::next(const GreyImage& picture, const Area& changed) {
  if (picture.empty()) return FrameBytes{};
  Reduction* r = reduction_.get();
  if (r == nullptr || r->width != picture.width || r->height != picture.height) {
    reduction_ = std::make_unique<Reduction>();
    r = reduction_.get();
    r->width = picture.width;
    r->height = picture.height;
    r->placement = placementFor(picture.width, picture.height, options_.fit);
    r->placed = placedPicture(picture, options_.fit);
    if (reduces(r->placement, picture.width, picture.height)) {
      r->reducer.emplace(picture, r->placement.width, r->placement.height);
    }
  } else if (r->reducer) {
    const Area clipped = intersection(changed, {0, 0, picture.width, picture.height});
    if (!clipped.empty()) r->reducer->reduce(picture, r->placed, r->reducer->reaching(clipped));
  } else {
    // Placed 1:1 or enlarged: a picture this small is placed whole.
    r->placed = placedPicture(picture, options_.fit);
  }
  return toFrame(r->placed, r->placement, options_);
}

void applyToBits(FrameBytes& bytes, const ConversionOptions& options) {
  if (options.invert) {
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(~byte);
  }
  if (options.visibleOnly) clearInvisibleColumns(bytes);
}

}  // namespace dogs::convert
