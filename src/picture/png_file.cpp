#include "picture/png_file.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace dogs::picture {
namespace {

// libpng leaves a failed call through the error function, which jumps back to
// where the decoding started; warnings are not printed.
[[noreturn]] void jumpBack(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
void keepQuiet(png_structp /*png*/, png_const_charp /*message*/) {}

// The decoder's source: the pieces PngInput gives, handed out in the lengths
// libpng asks for. A file that ends too soon is an error.
struct Source {
  const PngInput* input = nullptr;
  std::span<const std::uint8_t> piece;
};

void readSource(png_structp png, png_bytep into, std::size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  while (length > 0) {
    if (source->piece.empty()) {
      try {
        source->piece = (*source->input)();
      } catch (...) {  // nothing may pass through libpng's C frames
        source->piece = {};
      }
      if (source->piece.empty()) png_error(png, "the file ends too soon");
    }
    const std::size_t count = std::min(length, source->piece.size());
    std::memcpy(into, source->piece.data(), count);
    source->piece = source->piece.subspan(count);
    into += count;
    length -= count;
  }
}

// Luminance over white of a pixel of 1 (grey), 2 (grey, alpha), 3 (RGB) or 4
// (RGBA) channels, straight alpha, as greyImage has it for Qt's pictures.
std::uint8_t overWhite(const png_byte* p, int channels) {
  int luma = 0;
  int alpha = 255;
  switch (channels) {
    case 1:
      return p[0];
    case 2:
      luma = 256 * p[0];
      alpha = p[1];
      break;
    case 3:
      return static_cast<std::uint8_t>((77 * p[0] + 150 * p[1] + 29 * p[2] + 128) >> 8);
    default:
      luma = 77 * p[0] + 150 * p[1] + 29 * p[2];
      alpha = p[3];
      break;
  }
  return static_cast<std::uint8_t>((luma * alpha / 255 + 256 * (255 - alpha) + 128) >> 8);
}

// Everything the decoding needs that outlives a jump back.
struct Decoding {
  png_structp png = nullptr;
  png_infop info = nullptr;
  Source source;
  PngOutcome outcome;
  std::vector<png_byte> row;        // one row as the file has it, 8 bits a channel
  std::vector<std::uint16_t> sums;  // of each reduced pixel (at most 8 x 8 x 255)
  int factor = 1;
  int reducedWidth = 0;
};

// Sums into mean values: the reduced pixel (x, y) covers the source pixels in
// the square of `factor` from (x, y) * factor, cut at the picture's edge.
void store(Decoding& d, int reducedRow, const std::uint16_t* sums) {
  const long long height = d.outcome.height;
  const int rows = static_cast<int>(
      std::min<long long>(d.factor, height - static_cast<long long>(reducedRow) * d.factor));
  std::uint8_t* out = d.outcome.picture.pixels.data() +
                      static_cast<std::size_t>(reducedRow) * static_cast<std::size_t>(d.reducedWidth);
  for (int x = 0; x < d.reducedWidth; ++x) {
    const int columns = static_cast<int>(
        std::min<long long>(d.factor, d.outcome.width - static_cast<long long>(x) * d.factor));
    const int count = rows * columns;
    out[x] = static_cast<std::uint8_t>((sums[x] + count / 2) / count);
  }
}

// Decodes into d.outcome; false when libpng gave up. It holds no objects that
// need destroying: a failure leaves it by a jump, past everything in between.
bool decodeInto(Decoding& d, long long maxPixels, const PngReduction& reduction) {
  if (setjmp(png_jmpbuf(d.png)) != 0) return false;
  png_set_read_fn(d.png, &d.source, readSource);
  png_read_info(d.png, d.info);
  const png_uint_32 width = png_get_image_width(d.png, d.info);
  const png_uint_32 height = png_get_image_height(d.png, d.info);
  d.outcome.width = width;
  d.outcome.height = height;
  if (width == 0 || height == 0) return false;
  if (d.outcome.width * d.outcome.height > maxPixels) {
    d.outcome.problem = PngProblem::TooLarge;
    return true;
  }
  // Every kind of PNG as 8-bit grey or RGB, with or without alpha: palettes
  // and low bit depths expanded, transparency (tRNS too) as alpha, 16 bits
  // rounded to 8.
  png_set_expand(d.png);
  png_set_scale_16(d.png);
  // No interlace handling: the passes come as they are, each a smaller
  // picture whose pixels are spread over the whole.
  const bool interlaced = png_get_interlace_type(d.png, d.info) != PNG_INTERLACE_NONE;
  png_read_update_info(d.png, d.info);
  const int channels = png_get_channels(d.png, d.info);
  if (channels < 1 || channels > 4 ||
      png_get_rowbytes(d.png, d.info) != std::size_t{width} * static_cast<std::size_t>(channels))
    return false;

  // A power of two, so that the reduced column is a shift away.
  const int wanted = reduction(static_cast<int>(width), static_cast<int>(height));
  int shift = 0;
  while (shift < 3 && (2 << shift) <= wanted) ++shift;
  d.factor = 1 << shift;
  const auto f = static_cast<png_uint_32>(d.factor);
  d.reducedWidth = static_cast<int>((width + f - 1) / f);
  const auto reducedHeight = static_cast<int>((height + f - 1) / f);
  d.outcome.picture = convert::GreyImage(d.reducedWidth, reducedHeight);
  d.row.resize(std::size_t{width} * static_cast<std::size_t>(channels));
  const auto reducedColumns = static_cast<std::size_t>(d.reducedWidth);

  if (!interlaced) {
    d.sums.assign(reducedColumns, 0);
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(d.png, d.row.data(), nullptr);
      const png_byte* pixel = d.row.data();
      for (png_uint_32 x = 0; x < width; ++x, pixel += channels)
        d.sums[x >> shift] += overWhite(pixel, channels);
      if ((y + 1) % f == 0 || y + 1 == height) {
        store(d, static_cast<int>(y / f), d.sums.data());
        std::fill(d.sums.begin(), d.sums.end(), 0);
      }
    }
    return true;
  }
  d.sums.assign(reducedColumns * static_cast<std::size_t>(reducedHeight), 0);
  // Adam7: where each pass's rows and columns start, and their steps.
  constexpr png_uint_32 kStartRow[] = {0, 0, 4, 0, 2, 0, 1};
  constexpr png_uint_32 kRowStep[] = {8, 8, 8, 4, 4, 2, 2};
  constexpr png_uint_32 kStartColumn[] = {0, 4, 0, 2, 0, 1, 0};
  constexpr png_uint_32 kColumnStep[] = {8, 8, 4, 4, 2, 2, 1};
  const auto count = [](png_uint_32 size, png_uint_32 start, png_uint_32 step) {
    return size > start ? (size - start + step - 1) / step : 0;
  };
  for (std::size_t pass = 0; pass < 7; ++pass) {
    const png_uint_32 rows = count(height, kStartRow[pass], kRowStep[pass]);
    const png_uint_32 columns = count(width, kStartColumn[pass], kColumnStep[pass]);
    if (rows == 0 || columns == 0) continue;  // libpng skips empty passes
    for (png_uint_32 passRow = 0; passRow < rows; ++passRow) {
      png_read_row(d.png, d.row.data(), nullptr);
      const png_uint_32 y = kStartRow[pass] + passRow * kRowStep[pass];
      std::uint16_t* sums = d.sums.data() + (y >> shift) * reducedColumns;
      const png_byte* pixel = d.row.data();
      for (png_uint_32 passColumn = 0; passColumn < columns; ++passColumn, pixel += channels) {
        const png_uint_32 x = kStartColumn[pass] + passColumn * kColumnStep[pass];
        sums[x >> shift] += overWhite(pixel, channels);
      }
    }
  }
  for (int y = 0; y < reducedHeight; ++y)
    store(d, y, d.sums.data() + static_cast<std::size_t>(y) * reducedColumns);
  return true;
}

}  // namespace

bool looksLikePng(std::span<const std::uint8_t> start) {
  return start.size() >= 8 && png_sig_cmp(start.data(), 0, 8) == 0;
}

PngOutcome decodePng(const PngInput& input, long long maxPixels, const PngReduction& reduction) {
  Decoding d;
  d.source.input = &input;
  d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpBack, keepQuiet);
  if (d.png != nullptr) d.info = png_create_info_struct(d.png);
  if (d.info == nullptr) {
    png_destroy_read_struct(&d.png, nullptr, nullptr);
    d.outcome.problem = PngProblem::Damaged;
    return d.outcome;
  }
  if (!decodeInto(d, maxPixels, reduction)) {
    d.outcome.problem = PngProblem::Damaged;
    d.outcome.picture = {};
  }
  png_destroy_read_struct(&d.png, &d.info, nullptr);
  return std::move(d.outcome);
}

}  // namespace dogs::picture
