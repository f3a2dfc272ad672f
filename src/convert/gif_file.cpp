/*
 * Decodes a GIF held in memory with giflib, record by record, and composes its images onto one
 * screen that persists between them. The values of a control block wait until the next image,
 * which uses them for transparency, delay and disposal. After each image the whole screen is
 * copied to grey as a frame, and only then does the disposal change the screen for what follows. A
 * failure drops the frames gathered so far, except when no further record can be read after at
 * least one whole image.
 */
#include "convert/gif_file.h"

#include <gif_lib.h>

#include <QImage>
#include <algorithm>
#include <cstring>
#include <memory>

#include "convert/frame.h"
#include "convert/picture_file.h"

namespace dogs::picture {
namespace {

struct Source {
  const QByteArray* data = nullptr;
  qsizetype at = 0;
};

// giflib's read callback. A count below the one asked for tells giflib that the data ended: with
// 10 bytes left and 16 wanted it copies 10, and the next call returns 0.
int readFromSource(GifFileType* gif, GifByteType* into, int length) {
  auto* source = static_cast<Source*>(gif->UserData);
  const qsizetype left = source->data->size() - source->at;
  const int count = static_cast<int>(std::min<qsizetype>(left, length));
  std::memcpy(into, source->data->constData() + source->at, static_cast<std::size_t>(count));
  source->at += count;
  return count;
}

// Lets unique_ptr close the giflib handle on every way out of decodeGif; the error code has
// nowhere to go from a destructor.
struct CloseGif {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

// The screen as 32-bit ARGB pixels, transparent where nothing was drawn.
class Screen {
 public:
  Screen(int width, int height)
      : width_(width),
        height_(height),
        pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}
  QRgb& at(int x, int y) {
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
  }
  // Clips the area to the screen, since an image may stick out of it: left 90 and width 20 on a
  // screen 100 wide clear columns 90 to 99.
  void clear(int left, int top, int width, int height) {
    for (int y = std::max(0, top); y < std::min(height_, top + height); ++y) {
      for (int x = std::max(0, left); x < std::min(width_, left + width); ++x) at(x, y) = 0;
    }
  }
  // The QImage only wraps pixels_ without copying, so it must not outlive this call.
  convert::GreyImage grey() const {
    const QImage image(reinterpret_cast<const uchar*>(pixels_.data()), width_, height_,
                       static_cast<qsizetype>(width_) * 4, QImage::Format_ARGB32);
    return greyImage(image);
  }
  int width() const { return width_; }
  int height() const { return height_; }
  std::vector<QRgb>& pixels() { return pixels_; }

 private:
  int width_;
  int height_;
  std::vector<QRgb> pixels_;
};

}  // namespace

bool looksLikeGif(const QByteArray& data) {
  return data.startsWith("GIF87a") || data.startsWith("GIF89a");
}

GifFrames decodeGif(const QByteArray& data, long long maxPixels) {
  GifFrames result;
  // Leaves width and height alone, so what a caller sets before failing with TooLarge still
  // reaches the result.
  const auto fail = [&result](GifProblem problem) {
    result.frames.clear();
    result.frames.shrink_to_fit();
    result.problem = problem;
    return result;
  };
  // Declared before the handle so that it is destroyed after it: giflib keeps a pointer to it.
  Source source{&data};
  int error = 0;
  const std::unique_ptr<GifFileType, CloseGif> gif(DGifOpen(&source, readFromSource, &error));
  if (!gif) return fail(GifProblem::Damaged);
  if (gif->SWidth <= 0 || gif->SHeight <= 0) return fail(GifProblem::Damaged);
  // Multiplied as long long so that the product cannot overflow, and checked before the screen is
  // allocated.
  if (static_cast<long long>(gif->SWidth) * gif->SHeight > maxPixels) {
    result.width = gif->SWidth;
    result.height = gif->SHeight;
    return fail(GifProblem::TooLarge);
  }
  Screen screen(gif->SWidth, gif->SHeight);
  GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  // Whether control belongs to the coming image; its values are stale otherwise.
  bool controlled = false;
  std::vector<GifPixelType> line;
  std::vector<QRgb> previous;

  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) {
      // Cut short between two images: the images that are whole.
      if (!result.frames.empty()) return result;
      return fail(GifProblem::Damaged);
    }
    if (record == TERMINATE_RECORD_TYPE) break;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) {
        return fail(GifProblem::Damaged);
      }
      // giflib puts the sub-block's length in block[0] and its data from block + 1.
      if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4 &&
          DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
        controlled = true;
      }
      // Reads on to the end of the extension, which a null block marks; otherwise the next record
      // type would be taken from the middle of its data.
      while (block != nullptr) {
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) {
          return fail(GifProblem::Damaged);
        }
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) return fail(GifProblem::Damaged);
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return fail(GifProblem::Damaged);
    const GifImageDesc& image = gif->Image;
    if (image.Width <= 0 || image.Height <= 0 ||
        static_cast<long long>(image.Width) * image.Height > maxPixels) {
      result.width = image.Width;
      result.height = image.Height;
      return fail(GifProblem::TooLarge);
    }
    // An image's own colour table goes before the global one. Both may be missing, which the
    // drawing below allows for.
    const ColorMapObject* colours = image.ColorMap != nullptr ? image.ColorMap : gif->SColorMap;
    // NO_TRANSPARENT_COLOR is negative, so it matches no pixel index.
    const int transparent = controlled ? control.TransparentColor : NO_TRANSPARENT_COLOR;
    const int disposal = controlled ? control.DisposalMode : DISPOSAL_UNSPECIFIED;
    // Has to be saved before the first pixel of this image is drawn.
    if (disposal == DISPOSE_PREVIOUS) previous = screen.pixels();

    // Interlaced images come in four passes of rows.
    static constexpr int kPassStart[] = {0, 4, 2, 1};
    // With 10 rows the passes bring rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    static constexpr int kPassStep[] = {8, 8, 4, 2};
    const int passes = image.Interlace ? 4 : 1;
    line.resize(static_cast<std::size_t>(image.Width));
    for (int pass = 0; pass < passes; ++pass) {
      const int start = image.Interlace ? kPassStart[pass] : 0;
      const int step = image.Interlace ? kPassStep[pass] : 1;
      for (int row = start; row < image.Height; row += step) {
        if (DGifGetLine(gif.get(), line.data(), image.Width) == GIF_ERROR) {
          return fail(GifProblem::Damaged);
        }
        const int y = image.Top + row;
        // Skipped only after it was decoded: rows come in sequence from one compressed stream, so
        // each must be read to reach the next.
        if (y >= screen.height()) continue;
        for (int column = 0; column < image.Width; ++column) {
          const int x = image.Left + column;
          const int index = line[static_cast<std::size_t>(column)];
          // A transparent pixel keeps what earlier images left there.
          if (x >= screen.width() || index == transparent) continue;
          if (colours != nullptr && index < colours->ColorCount) {
            const GifColorType& c = colours->Colors[index];
            screen.at(x, y) = qRgb(c.Red, c.Green, c.Blue);
          } else {
            screen.at(x, y) = qRgb(0, 0, 0);  // no such colour: as other decoders, black
          }
        }
      }
    }
    // From 1/100 s to ms: 5 gives 50.
    const int delay = controlled ? control.DelayTime * 10 : 0;
    result.frames.push_back({screen.grey(), delay > 0 ? delay : convert::kDefaultDelayMs});

    if (disposal == DISPOSE_BACKGROUND) {
      screen.clear(image.Left, image.Top, image.Width, image.Height);
    } else if (disposal == DISPOSE_PREVIOUS) {
      screen.pixels() = previous;
    }
    // A control block counts for one image only.
    controlled = false;
  }
  if (result.frames.empty()) return fail(GifProblem::Damaged);
  return result;
}

}  // namespace dogs::picture
