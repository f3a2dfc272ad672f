/*
 * Turns the bytes of a GIF into a run of composed greyscale screens, handed to the caller's sink
 * one after another while the file is still being read. giflib pulls its bytes from memory through
 * a read callback and unpacks one row of colour indices at a time. Those rows are painted into a
 * 32-bit screen, from which only the changed area is converted to luminance before the sink sees
 * it. The disposal of an image is carried out after its screen has been handed on, so its effect
 * first shows together with the next image.
 */
#include "picture/gif_file.h"

#include <gif_lib.h>

#include <QImage>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "convert/frame.h"
#include "picture/picture_file.h"

namespace dogs::picture {
namespace {

// The read position in the caller's bytes. The bytes are not copied, so they must outlive the
// decoding.
struct Source {
  const QByteArray* data = nullptr;
  qsizetype at = 0;
};

int readFromSource(GifFileType* gif, GifByteType* into, int length) {
  auto* source = static_cast<Source*>(gif->UserData);
  const qsizetype left = source->data->size() - source->at;
  // Near the end fewer bytes than asked for are given, and 0 once nothing is left. giflib takes a
  // short count as a read error, which is how a cut file comes to light.
  const int count = static_cast<int>(std::min<qsizetype>(left, length));
  std::memcpy(into, source->data->constData() + source->at, static_cast<std::size_t>(count));
  source->at += count;
  return count;
}

// Lets a unique_ptr close the decoder on every return path. The error code is dropped, as there is
// nothing left to do about it.
struct CloseGif {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

// The screen as 32-bit ARGB pixels, transparent where nothing was drawn, and
// beside it the same in luminance over white, brought up to date area by area.
// A screen reduced by a factor keeps one pixel of each square of factor x
// factor, the top left one: the file's pixels elsewhere are not drawn.
class Screen {
 public:
  // Sizes are rounded up, so that a last, incomplete square still has its top left pixel: width
  // 103 with factor 4 gives 26 columns, for the file's columns 0, 4, ... 100.
  Screen(int width, int height, int factor)
      : factor_(factor),
        width_((width + factor - 1) / factor),
        height_((height + factor - 1) / factor),
        pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0),
        grey_(width_, height_) {}
  // Whether the file's pixel (x, y) is kept, and where.
  bool keeps(int x, int y) const { return x % factor_ == 0 && y % factor_ == 0; }
  // Takes the file's coordinates, which must satisfy keeps() and lie on the screen; otherwise the
  // division lands on a neighbour's pixel.
  QRgb& at(int x, int y) { return pixels_[index(x / factor_, y / factor_)]; }
  // The kept pixels of an area of the file's screen, in the screen's own pixels.
  convert::Area clip(const convert::Area& area) const {
    // Rounds up to the next kept column or row. With factor 4, left 5 and width 10 give 2 and 4:
    // the kept columns 2 and 3, which are the file's 8 and 12.
    const auto firstKept = [this](int at) { return (std::max(at, 0) + factor_ - 1) / factor_; };
    const int left = firstKept(area.left);
    const int top = firstKept(area.top);
    const int right = std::min(firstKept(area.left + area.width), width_);
    const int bottom = std::min(firstKept(area.top + area.height), height_);
    // An image that misses the screen or falls between kept pixels gives an empty area, on which
    // clear, save, restore and update do nothing.
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
  }
  void clear(const convert::Area& area) {
    for (int y = area.top; y < area.top + area.height; ++y)
      std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(index(area.left, y)), area.width,
                  0);
  }
  // The pixels of an area, row by row, and back.
  std::vector<QRgb> save(const convert::Area& area) const {
    std::vector<QRgb> saved;
    saved.reserve(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
    for (int y = area.top; y < area.top + area.height; ++y) {
      const auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(index(area.left, y));
      saved.insert(saved.end(), row, row + area.width);
    }
    return saved;
  }
  // The area must be the one given to save(), since the saved rows are packed at its width.
  void restore(const convert::Area& area, const std::vector<QRgb>& saved) {
    for (int y = area.top; y < area.top + area.height; ++y) {
      const auto row = saved.begin() + static_cast<std::ptrdiff_t>(y - area.top) * area.width;
      std::copy(row, row + area.width,
                pixels_.begin() + static_cast<std::ptrdiff_t>(index(area.left, y)));
    }
  }
  // The luminance of an area brought up to date with its pixels.
  void update(const convert::Area& area) {
    if (area.empty()) return;
    // A view into pixels_ without a copy: the stride is that of the whole screen, so each row of
    // the part starts in the right place.
    const QImage part(reinterpret_cast<const uchar*>(pixels_.data() + index(area.left, area.top)),
                      area.width, area.height, static_cast<qsizetype>(width_) * 4,
                      QImage::Format_ARGB32);
    const convert::GreyImage grey = greyImage(part);
    for (int y = 0; y < area.height; ++y) {
      std::copy_n(grey.pixels.begin() + static_cast<std::ptrdiff_t>(y) * area.width, area.width,
                  grey_.pixels.begin() +
                      static_cast<std::ptrdiff_t>(index(area.left, area.top + y)));
    }
  }
  const convert::GreyImage& grey() const { return grey_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  // Multiplied as size_t, so that a large screen does not overflow int.
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int factor_;
  // Declared ahead of pixels_ and grey_, whose initialisers use both sizes; members are
  // initialised in the order of declaration.
  int width_;
  int height_;
  std::vector<QRgb> pixels_;
  convert::GreyImage grey_;  // all white: nothing drawn yet
};

}  // namespace

bool looksLikeGif(const QByteArray& data) {
  return data.startsWith("GIF87a") || data.startsWith("GIF89a");
}

GifOutcome decodeGif(const QByteArray& data, const GifLimits& limits, const GifFrameSink& sink) {
  const long long maxPixels = limits.maxPixels;
  GifOutcome outcome;
  const auto fail = [&outcome](GifProblem problem) {
    outcome.problem = problem;
    return outcome;
  };
  // giflib gets this address as its user data, so it is declared before the decoder and outlives
  // it.
  Source source{&data};
  int error = 0;
  const std::unique_ptr<GifFileType, CloseGif> gif(DGifOpen(&source, readFromSource, &error));
  if (!gif) return fail(GifProblem::Damaged);
  if (gif->SWidth <= 0 || gif->SHeight <= 0) return fail(GifProblem::Damaged);
  outcome.width = gif->SWidth;
  outcome.height = gif->SHeight;
  // Checked before the screen is allocated, and in long long: 65535 x 65535 does not fit an int.
  if (static_cast<long long>(gif->SWidth) * gif->SHeight > maxPixels) {
    return fail(GifProblem::TooLarge);
  }
  const long long screenPixels = static_cast<long long>(gif->SWidth) * gif->SHeight;
  const int factor = limits.reduction && screenPixels > limits.reduceAbove
                         ? std::clamp(limits.reduction(gif->SWidth, gif->SHeight), 1, 8)
                         : 1;
  Screen screen(gif->SWidth, gif->SHeight, factor);
  int frames = 0;
  GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  bool controlled = false;
  std::vector<GifPixelType> line;
  std::vector<QRgb> previous;  // under the image, for "restore to previous"
  // What changed since the screen last handed on: at first all of it.
  convert::Area changed{0, 0, screen.width(), screen.height()};
  bool any = false;

  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) {
      // Cut short between two images: the images that are whole.
      if (any) return outcome;
      return fail(GifProblem::Damaged);
    }
    if (record == TERMINATE_RECORD_TYPE) break;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) {
        return fail(GifProblem::Damaged);
      }
      // The first byte of a block is its length, the fields follow. A later control block before
      // the same image replaces an earlier one.
      if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4 &&
          DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
        controlled = true;
      }
      // The remaining sub-blocks have to be read off, or the next record would be looked for in
      // the middle of this extension.
      while (block != nullptr) {
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) {
          return fail(GifProblem::Damaged);
        }
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) return fail(GifProblem::Damaged);
    // With a limit of 3, three images pass and the descriptor of a fourth fails.
    if (limits.maxFrames > 0 && frames == limits.maxFrames) return fail(GifProblem::TooManyFrames);
    ++frames;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return fail(GifProblem::Damaged);
    const GifImageDesc& image = gif->Image;
    // An image may declare a size beyond the screen's, so it is measured by itself before the row
    // buffer is sized; the outcome then reports the image's size.
    if (image.Width <= 0 || image.Height <= 0 ||
        static_cast<long long>(image.Width) * image.Height > maxPixels) {
      outcome.width = image.Width;
      outcome.height = image.Height;
      return fail(GifProblem::TooLarge);
    }
    const ColorMapObject* colours = image.ColorMap != nullptr ? image.ColorMap : gif->SColorMap;
    const int transparent = controlled ? control.TransparentColor : NO_TRANSPARENT_COLOR;
    const int disposal = controlled ? control.DisposalMode : DISPOSAL_UNSPECIFIED;
    // The part of the screen this image covers: all it draws, and all its disposal touches.
    const convert::Area area = screen.clip({image.Left, image.Top, image.Width, image.Height});
    // Has to happen before the first row is drawn.
    if (disposal == DISPOSE_PREVIOUS) previous = screen.save(area);

    // Interlaced images come in four passes of rows.
    static constexpr int kPassStart[] = {0, 4, 2, 1};
    // A height of 10 is stored as rows 0 8, then 4, then 2 6, then 1 3 5 7 9.
    static constexpr int kPassStep[] = {8, 8, 4, 2};
    const int passes = image.Interlace ? 4 : 1;
    line.resize(static_cast<std::size_t>(image.Width));
    for (int pass = 0; pass < passes; ++pass) {
      const int start = image.Interlace ? kPassStart[pass] : 0;
      const int step = image.Interlace ? kPassStep[pass] : 1;
      for (int row = start; row < image.Height; row += step) {
        // Every row is unpacked, even one that is not drawn, because the compressed data can only
        // be read in sequence.
        if (DGifGetLine(gif.get(), line.data(), image.Width) == GIF_ERROR) {
          return fail(GifProblem::Damaged);
        }
        const int y = image.Top + row;
        // Column 0 is always kept, so this tests the row alone.
        if (y >= gif->SHeight || !screen.keeps(0, y)) continue;
        for (int column = 0; column < image.Width; ++column) {
          const int x = image.Left + column;
          const int index = line[static_cast<std::size_t>(column)];
          if (x >= gif->SWidth || index == transparent || !screen.keeps(x, y)) continue;
          if (colours != nullptr && index < colours->ColorCount) {
            const GifColorType& c = colours->Colors[index];
            screen.at(x, y) = qRgb(c.Red, c.Green, c.Blue);
          } else {
            screen.at(x, y) = qRgb(0, 0, 0);  // no such colour: as other decoders, black
          }
        }
      }
    }
    // Adds this image to what the disposal before it altered, so the luminance of both is renewed
    // in one go.
    changed = convert::unite(changed, area);
    screen.update(changed);
    // The file counts in hundredths of a second: 7 becomes 70 ms.
    const int delay = controlled ? control.DelayTime * 10 : 0;
    sink(screen.grey(), changed, delay > 0 ? delay : convert::kDefaultDelayMs);
    any = true;
    changed = {};

    // Only pixels_ changes here; the luminance stays behind until the next image's update, for
    // which `changed` remembers the area.
    if (disposal == DISPOSE_BACKGROUND) {
      screen.clear(area);
      changed = area;
    } else if (disposal == DISPOSE_PREVIOUS) {
      screen.restore(area, previous);
      changed = area;
    }
    // A control block governs just the one image after it.
    controlled = false;
  }
  if (!any) return fail(GifProblem::Damaged);
  return outcome;
}

}  // namespace dogs::picture
