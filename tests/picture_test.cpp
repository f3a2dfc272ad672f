// Picture files through Qt and the convert command: every output format read
// back by this program and by Qt, frames of animated and multi-frame input,
// decoding by content, bad input, and the command's options, exit statuses
// and messages, through a recording console and as the real program without
// a display.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <array>
#include <random>
#include <functional>
#include <set>

#include <zlib.h>

#include "cli/console.h"
#include "cli/convert_command.h"
#include "convert/frame_formats.h"
#include "gif_builder.h"
#include "picture/gif_file.h"
#include "picture/jpeg_file.h"
#include "picture/picture_file.h"
#include "picture/png_file.h"
#include "recording_console.h"
#include "scratch_files.h"

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace dogs {
namespace {

using convert::ConversionOptions;
using convert::Frame;
using convert::FrameBytes;

using testing::RecordingConsole;

QString q(const std::string& s) { return QString::fromStdString(s); }

FrameBytes randomFrame(unsigned seed) {
  std::mt19937 random(seed);
  FrameBytes bytes{};
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

FrameBytes withoutHiddenColumns(FrameBytes bytes) {
  for (int y = 0; y < 64; ++y) {
    for (int x = 102; x < 128; ++x) convert::setLit(bytes, x, y, false);
  }
  return bytes;
}

// The bits of a picture as Qt decodes it: black is lit.
FrameBytes bitsOf(const QImage& image) {
  FrameBytes bytes{};
  for (int y = 0; y < std::min(64, image.height()); ++y) {
    for (int x = 0; x < std::min(128, image.width()); ++x) {
      if (qGray(image.pixel(x, y)) < 128) convert::setLit(bytes, x, y, true);
    }
  }
  return bytes;
}

std::set<std::pair<int, int>> litPixels(const FrameBytes& bytes) {
  std::set<std::pair<int, int>> lit;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 128; ++x) {
      if (convert::isLit(bytes, x, y)) lit.insert({x, y});
    }
  }
  return lit;
}

struct PictureFiles : ::testing::Test {
  QString path(const QString& name) const { return dir.filePath(name); }
  QString write(const QString& name, const QByteArray& data) const {
    return testing::writeFile(path(name), data);
  }
  QByteArray read(const QString& name) const { return testing::readFile(path(name)); }
  QStringList files() const {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
  }
  QByteArray png(const QImage& image) const {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "png"));
    return data;
  }
  // A JPEG loaded from a file, and from memory as standard input gives it.
  std::array<picture::Loaded, 2> loadedBothWays(const QByteArray& jpeg, picture::InputKind kind) {
    return {picture::loadFrames(write(QStringLiteral("both.jpg"), jpeg)),
            picture::decodeFrames(jpeg, kind, QStringLiteral("-"), {})};
  }
  int convert(const QStringList& arguments) {
    console = RecordingConsole();
    return cli::runConvert(QStringList{QStringLiteral("dogs102-usb")} + arguments, console);
  }
  QTemporaryDir dir;
  RecordingConsole console;
};

TEST_F(PictureFiles, EveryOutputFormatReadsBackToTheSameBytes) {
  const FrameBytes pattern = randomFrame(5);
  for (const bool visibleOnly : {false, true}) {
    ConversionOptions options;
    options.visibleOnly = visibleOnly;
    const FrameBytes expected = visibleOnly ? withoutHiddenColumns(pattern) : pattern;
    for (const char* extension : {"png", "pbm", "xbm", "lcd", "h", "c"}) {
      const QString name =
          QStringLiteral("out%1.%2").arg(visibleOnly ? "-visible" : "").arg(extension);
      const QString file = path(name);
      ASSERT_FALSE(picture::exportFrame(file, pattern, options)) << name.toStdString();
      const picture::Loaded back = picture::loadFrames(file);
      ASSERT_TRUE(back.ok()) << back.failure->line().toStdString();
      ASSERT_EQ(back.frames.size(), 1U);
      EXPECT_EQ(back.frames[0].bytes, expected) << name.toStdString();
      if (QByteArray("png pbm xbm").contains(extension)) {
        QImageReader reader(file);
        EXPECT_EQ(reader.format(), QByteArray(extension)) << name.toStdString();
        const QImage image = reader.read();
        EXPECT_EQ(image.size(), QSize(visibleOnly ? 102 : 128, 64)) << name.toStdString();
        EXPECT_EQ(bitsOf(image), expected) << name.toStdString();
      }
    }
  }
}

TEST_F(PictureFiles, SeveralFramesStayTogetherInLcdAndCAndSplitIntoNumberedPictures) {
  std::vector<Frame> frames(3);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    frames[i].bytes = randomFrame(static_cast<unsigned>(i) + 20);
    frames[i].delayMs = 30 * static_cast<int>(i + 1);
  }
  for (const char* name : {"anim.lcd", "anim.h"}) {
    ASSERT_FALSE(picture::saveFrames(path(name), frames));
    const picture::Loaded back = picture::loadFrames(path(name));
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back.frames.size(), 3U) << name;
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(back.frames[i].bytes, frames[i].bytes) << name << " frame " << i;
      // .lcd holds no delays.
      EXPECT_EQ(back.frames[i].delayMs, QByteArray(name).endsWith(".h") ? frames[i].delayMs : 100);
    }
  }
  for (const char* extension : {"png", "xbm"}) {
    ASSERT_FALSE(picture::saveFrames(path(QStringLiteral("seq.%1").arg(extension)), frames));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("seq.%1").arg(extension))));
    for (std::size_t i = 0; i < 3; ++i) {
      const QString numbered =
          path(QStringLiteral("seq-%1.%2").arg(i + 1, 3, 10, QLatin1Char('0')).arg(extension));
      EXPECT_EQ(bitsOf(QImage(numbered)), frames[i].bytes) << numbered.toStdString();
    }
  }
  EXPECT_TRUE(read(QStringLiteral("seq-002.xbm")).startsWith("#define seq_002_width 128"));
  ConversionOptions named;
  named.name = "logo";
  ASSERT_FALSE(picture::saveFrames(path(QStringLiteral("named.xbm")), frames, named));
  EXPECT_TRUE(read(QStringLiteral("named-003.xbm")).startsWith("#define logo_003_width 128"));
}

TEST_F(PictureFiles, AnimatedGifGivesEveryFrameWithItsDelay) {
  // 3 x 2 pixels; the second frame has no control block, the third a delay
  // of 0. With extras: a looping block, comments and local colour tables.
  for (const bool extras : {false, true}) {
    const std::string made = testing::gif(
        3, 2, {{{0, 1, 1, 1, 1, 0}, 20}, {{1, 0, 1, 0, 1, 0}, -1}, {{0, 0, 0, 3, 2, 1}, 0}},
        extras);
    // The name says nothing: pictures are recognised by their content.
    const picture::Loaded loaded =
        picture::loadFrames(write(QStringLiteral("animation.dat"),
                                  QByteArray(made.data(), static_cast<qsizetype>(made.size()))));
    ASSERT_TRUE(loaded.ok()) << loaded.failure->line().toStdString();
    ASSERT_EQ(loaded.frames.size(), 3U);
    using Pixels = std::set<std::pair<int, int>>;
    EXPECT_EQ(litPixels(loaded.frames[0].bytes), (Pixels{{0, 0}, {2, 1}}));
    EXPECT_EQ(litPixels(loaded.frames[1].bytes), (Pixels{{1, 0}, {0, 1}, {2, 1}}));
    // Red (luminance 77) and mid grey (128, not below the threshold).
    EXPECT_EQ(litPixels(loaded.frames[2].bytes), (Pixels{{0, 0}, {1, 0}, {2, 0}, {0, 1}}));
    // Qt alone would give the second frame the first one's 200 ms.
    EXPECT_EQ(loaded.frames[0].delayMs, 200) << extras;
    EXPECT_EQ(loaded.frames[1].delayMs, 100) << extras;
    EXPECT_EQ(loaded.frames[2].delayMs, 100) << extras;
  }

  // Through the command into C source: the delays go with the frames.
  ASSERT_EQ(convert({path(QStringLiteral("animation.dat")), path(QStringLiteral("anim.h"))}),
            cli::kExitOk);
  const QByteArray source = read(QStringLiteral("anim.h"));
  EXPECT_TRUE(source.contains("#define ANIM_FRAMES 3\n"));
  EXPECT_TRUE(source.contains("anim_delays_ms[ANIM_FRAMES] ANIM_UNUSED = {200, 100, 100};"));
}

TEST_F(PictureFiles, PicturesAreDecodedByContentWithTransparencyOverWhite) {
  QImage image(4, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(0, 0, 0, 255));
  image.setPixel(1, 0, qRgba(0, 0, 0, 0));      // transparent black: white
  image.setPixel(2, 0, qRgba(0, 0, 0, 100));    // mostly transparent: light grey
  image.setPixel(3, 0, qRgba(255, 0, 0, 255));  // red: dark
  for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
                                      QImage::Format_RGBA8888, QImage::Format_RGBA64}) {
    EXPECT_EQ(picture::greyImage(image.convertToFormat(format)).pixels,
              (std::vector<std::uint8_t>{0, 255, 155, 77}))
        << format;
  }

  // A PNG and a BMP under names that belong to other formats.
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  image.convertToFormat(QImage::Format_RGB32).save(&buffer, "bmp");
  for (const auto& [name, data] :
       {std::pair{QStringLiteral("photo.jpg"), png(image)}, {QStringLiteral("photo.png"), bmp}}) {
    const picture::Loaded loaded = picture::loadFrames(write(name, data));
    ASSERT_TRUE(loaded.ok()) << name.toStdString();
    // Transparent pixels are light; the BMP has no alpha, there they are black.
    const auto expected = name.endsWith(".jpg")
                              ? std::set<std::pair<int, int>>{{0, 0}, {3, 0}}
                              : std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    EXPECT_EQ(litPixels(loaded.frames[0].bytes), expected) << name.toStdString();
  }
}

// ImageMagick, as a peer that writes the files users bring.
int magick(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral("/usr/bin/convert"), arguments);
  if (!process.waitForFinished(60000)) return -1;
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

std::vector<std::uint8_t> greyPixels(const QImage& image) {
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < grey.height(); ++y) {
    const uchar* line = grey.constScanLine(y);
    pixels.insert(pixels.end(), line, line + grey.width());
  }
  return pixels;
}

TEST_F(PictureFiles, GifFramesAreComposedAsImageMagicksCoalesceComposesThem) {
  // A white first image over the whole 40 x 20 screen, then three 10 x 10
  // squares that move, each kept, cleared or restored after it is shown.
  for (const QString disposal : {"None", "Background", "Previous"}) {
    SCOPED_TRACE(disposal.toStdString());
    const QString gif = path(disposal + QStringLiteral(".gif"));
    ASSERT_EQ(magick({"-dispose", disposal, "-delay", "7",     "-size", "40x20",    "xc:white",
                      "-page",    "+0+0",   "(",      "-size", "10x10", "xc:black", ")",
                      "-page",    "+15+5",  "(",      "-size", "10x10", "xc:gray",  ")",
                      "-page",    "+30+10", "(",      "-size", "10x7",  "xc:black", ")",
                      "-loop",    "0",      gif}),
              0);
    ASSERT_EQ(magick({gif, "-coalesce", "-background", "white", "-alpha", "remove",
                      path(disposal + QStringLiteral("-%d.png"))}),
              0);
    QFile file(gif);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each screen kept whole, as the decoder hands it on.
    struct Screen {
      convert::GreyImage picture;
      int delayMs;
    };
    std::vector<Screen> screens;
    picture::GifLimits limits;
    limits.maxPixels = picture::kMaxPixels;
    const picture::GifOutcome decoded = picture::decodeGif(
        file.readAll(), limits,
        [&](const convert::GreyImage& screen, const convert::Area&, int delayMs) {
          screens.push_back({screen, delayMs});
        });
    ASSERT_EQ(decoded.problem, picture::GifProblem::None);
    ASSERT_EQ(screens.size(), 4U);
    for (std::size_t i = 0; i < screens.size(); ++i) {
      const QImage expected(path(disposal + QStringLiteral("-%1.png").arg(i)));
      ASSERT_EQ(expected.size(), QSize(40, 20)) << i;
      EXPECT_EQ(screens[i].picture.pixels, greyPixels(expected)) << "frame " << i;
      EXPECT_EQ(screens[i].delayMs, 70);
    }
  }
}

TEST_F(PictureFiles, SmallImagesOnALargeGifScreenConvertAsTheWholeScreensDo) {
  // A patterned first image over a 600 x 400 screen, then 30 small images
  // that are kept, cleared and restored in turn, one reaching past the
  // screen's edge. Only the parts that change are composed and reduced again;
  // each frame must still be what the whole screen, as ImageMagick coalesces
  // it, converts to.
  std::vector<testing::GifFrame> images;
  testing::GifFrame background;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x) background.pixels.push_back((x / 7 + y / 5) % 4);
  background.delay = 5;
  images.push_back(background);
  for (int i = 0; i < 30; ++i) {
    testing::GifFrame image;
    image.width = 3 + (i * 7) % 38;
    image.height = 3 + (i * 11) % 41;
    for (int p = 0; p < image.width * image.height; ++p) image.pixels.push_back((p / 3 + i) % 4);
    image.left = i == 29 ? 590 : (i * 197) % 560;
    image.top = (i * 131) % 360;
    image.delay = 5;
    image.disposal = 1 + i % 3;
    images.push_back(image);
  }
  const QString gif = write(QStringLiteral("tiny.gif"),
                            QByteArray::fromStdString(testing::gif(600, 400, images)));
  ASSERT_EQ(magick({gif, "-coalesce", "-background", "white", "-alpha", "remove",
                    path(QStringLiteral("tiny-%d.png"))}),
            0);
  std::vector<convert::GreyImage> screens;
  for (int i = 0; i < 31; ++i) {
    const QImage screen(path(QStringLiteral("tiny-%1.png").arg(i)));
    ASSERT_EQ(screen.size(), QSize(600, 400)) << i;
    screens.push_back(picture::greyImage(screen.convertToFormat(QImage::Format_RGB32)));
  }
  ConversionOptions dithered;
  dithered.dither = convert::Dither::FloydSteinberg;
  ConversionOptions automatic;
  automatic.autoThreshold = true;
  automatic.invert = true;
  ConversionOptions ordered;
  ordered.dither = convert::Dither::Bayer8;
  ordered.threshold = 90;
  for (const ConversionOptions& options : {ConversionOptions{}, dithered, automatic, ordered}) {
    SCOPED_TRACE(std::string(convert::ditherName(options.dither)) +
                 (options.autoThreshold ? " auto" : ""));
    const picture::Loaded loaded = picture::loadFrames(gif, options);
    ASSERT_TRUE(loaded.ok()) << loaded.failure->line().toStdString();
    ASSERT_EQ(loaded.frames.size(), screens.size());
    for (std::size_t i = 0; i < screens.size(); ++i) {
      ASSERT_EQ(loaded.frames[i].bytes, convert::convertPicture(screens[i], options))
          << "frame " << i;
    }
  }
}

// The screens decodeGif hands on, each kept whole.
std::vector<convert::GreyImage> gifScreens(const std::string& gif, const picture::GifLimits& limits,
                                           picture::GifProblem expected = picture::GifProblem::None) {
  std::vector<convert::GreyImage> screens;
  const picture::GifOutcome outcome = picture::decodeGif(
      QByteArray::fromStdString(gif), limits,
      [&](const convert::GreyImage& screen, const convert::Area&, int) { screens.push_back(screen); });
  EXPECT_EQ(outcome.problem, expected);
  return screens;
}

picture::GifLimits gifLimits() {
  picture::GifLimits limits;
  limits.maxPixels = picture::kMaxPixels;
  return limits;
}

// A transparent index lets the screen below show through; an interlaced
// image's rows come in four passes (rows 0 and 8, then 4, then 2 and 6, then
// the odd ones) and land where they belong.
TEST_F(PictureFiles, GifTransparencyAndInterlacedRowsAreComposedInPlace) {
  constexpr int kWidth = 3;
  constexpr int kHeight = 9;  // every pass has rows
  testing::GifFrame below;
  below.pixels.assign(kWidth * kHeight, 2);  // mid grey
  below.delay = 10;
  for (const bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "plain");
    testing::GifFrame above;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) above.pixels.push_back(x == 0 ? 3 : y % 2);  // red: see-through
    above.delay = 10;
    above.transparent = 3;
    above.interlaced = interlaced;
    const auto screens = gifScreens(testing::gif(kWidth, kHeight, {below, above}), gifLimits());
    ASSERT_EQ(screens.size(), 2U);
    for (int y = 0; y < kHeight; ++y) {
      EXPECT_EQ(screens[1].at(0, y), 128) << y;  // the grey below
      EXPECT_EQ(screens[1].at(1, y), y % 2 == 0 ? 0 : 255) << y;
    }
  }
}

// A screen far larger than the display is composed reduced (one pixel of
// each square of 8 kept, the top left one): memory goes with the display,
// not with what a 35-byte file may declare.
TEST_F(PictureFiles, HugeGifScreensAreComposedReduced) {
  testing::GifFrame kept{{0}, 10, 8, 16, 1, 1};
  testing::GifFrame between{{0}, 10, 9, 17, 1, 1};
  picture::GifLimits limits = gifLimits();
  limits.reduceAbove = 4'000'000;
  limits.reduction = [](int, int) { return 8; };
  const auto screens = gifScreens(testing::gif(10000, 10000, {kept, between}), limits);
  ASSERT_EQ(screens.size(), 2U);
  EXPECT_EQ(std::pair(screens[1].width, screens[1].height), std::pair(1250, 1250));
  EXPECT_EQ(screens[1].at(1, 2), 0);
  EXPECT_EQ(std::count(screens[1].pixels.begin(), screens[1].pixels.end(), 0), 1);
  // Up to the limit, every pixel.
  limits.reduceAbove = 100'000'000;
  EXPECT_EQ(gifScreens(testing::gif(2000, 100, {kept}), limits).at(0).width, 2000);

  // Through the loader, a 10000 x 10000 screen with one pixel converts.
  const QByteArray tiny = QByteArray::fromStdString(testing::gif(10000, 10000, {{{0}, 10, 0, 0, 1, 1}}));
  EXPECT_LT(tiny.size(), 64);
  const picture::Loaded loaded = picture::loadFrames(write(QStringLiteral("huge.gif"), tiny));
  ASSERT_TRUE(loaded.ok()) << loaded.failure->line().toStdString();
  EXPECT_EQ(loaded.frames.size(), 1U);
}

// Each frame costs 1 KiB once converted: past the limit a file is refused.
TEST_F(PictureFiles, FilesWithTooManyFramesAreRefused) {
  const std::vector<testing::GifFrame> frames(picture::kMaxFrames + 1, {{1}, 1, 0, 0, 1, 1});
  const std::string many = testing::gif(1, 1, frames);
  const picture::Loaded refused = picture::loadFrames(write(QStringLiteral("many.gif"), QByteArray::fromStdString(many)));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.failure->reason, QStringLiteral("too many frames (at most 10000)"));
  // Up to the limit, every frame.
  picture::GifLimits limits = gifLimits();
  limits.maxFrames = 3;
  const std::vector<testing::GifFrame> three(3, {{1}, 1, 0, 0, 1, 1});
  EXPECT_EQ(gifScreens(testing::gif(1, 1, three), limits).size(), 3U);
  const std::vector<testing::GifFrame> four(4, {{1}, 1, 0, 0, 1, 1});
  gifScreens(testing::gif(1, 1, four), limits, picture::GifProblem::TooManyFrames);
}

// A white square with a black block at its top left.
QImage blockOnWhite(int side, int blockWidth, int blockHeight) {
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int y = 0; y < blockHeight; ++y) {
    for (int x = 0; x < blockWidth; ++x) image.setPixel(x, y, qRgb(0, 0, 0));
  }
  return image;
}

QByteArray jpegOf(const QImage& image, int quality = 90) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "jpeg", quality));
  return data;
}

TEST_F(PictureFiles, LargePicturesAreReadAndOnlyHugeOnesAreCalledTooLarge) {
  // 48 megapixels, beyond what Qt allocates by default: left half black.
  const QString jpeg = path(QStringLiteral("photo.jpg"));
  ASSERT_EQ(magick({"-size", "8000x6000", "xc:white", "-fill", "black", "-draw",
                    "rectangle 0,0 3999,5999", "-quality", "80", jpeg}),
            0);
  const picture::Loaded photo = picture::loadFrames(jpeg);
  ASSERT_TRUE(photo.ok()) << photo.failure->line().toStdString();
  // Placed 85 x 64 at x 8: columns 8..49 lit, 51..92 not.
  const auto lit = litPixels(photo.frames.at(0).bytes);
  EXPECT_TRUE(lit.count({8, 0}) == 1 && lit.count({49, 63}) == 1);
  EXPECT_EQ(lit.count({51, 0}) + lit.count({92, 63}) + lit.count({7, 0}), 0U);

  // Headers alone that promise more: a PNG of 1.2 gigapixels, a BMP of 120
  // megapixels. Each is refused as too large, without decoding.
  QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  const auto be32 = [](QByteArray& out, quint32 v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.append(static_cast<char>(v >> shift));
  };
  QByteArray header;
  be32(header, 40000);
  be32(header, 30000);
  header.append("\x01\x00\x00\x00\x00", 5);
  png.append(header);
  be32(png, 0xE46DDDAD);                                       // the chunk's CRC-32
  png.append(QByteArray("\0\0\0\0IDAT\x35\xAF\x06\x1E", 12));  // where the header ends
  QByteArray bmp;
  {
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    QImage(1, 1, QImage::Format_RGB32).save(&buffer, "bmp");
  }
  const auto le32 = [&bmp](int at, quint32 v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>(v >> (8 * i));
  };
  le32(18, 12000);
  le32(22, 10000);
  // The same header over 20 MB of rows: 20 megapixels may be in there, so it
  // is decoded (and found short); in a file of a few bytes they may not.
  QByteArray tallBmp = bmp;
  const auto setSize = [&tallBmp](int at, quint32 v) {
    for (int i = 0; i < 4; ++i) tallBmp[at + i] = static_cast<char>(v >> (8 * i));
  };
  setSize(18, 5000);
  setSize(22, 4000);
  // Above 100 megapixels no file is large enough.
  QByteArray wideBmpLarge = bmp;
  wideBmpLarge.append(QByteArray(200'000 - bmp.size(), '\0'));
  QByteArray tallBmpLarge = tallBmp;
  tallBmpLarge.append(QByteArray(20'000 - tallBmp.size(), '\0'));
  // A lossless WebP's header alone, declaring 9999 x 9999 (its rows, all
  // alike, would compress to a few hundred bytes).
  QByteArray webp("RIFF\x1a\0\0\0WEBPVP8L\x0d\0\0\0\x2f", 21);
  const quint32 bits = (9999U - 1) | ((9999U - 1) << 14);
  for (int i = 0; i < 4; ++i) webp.append(static_cast<char>(bits >> (8 * i)));
  webp.append(QByteArray(8, '\0'));
  // A small JPEG whose frame header says 40000 x 30000.
  QByteArray bombJpeg = jpegOf(QImage(16, 16, QImage::Format_RGB32));
  const qsizetype frame = bombJpeg.indexOf(QByteArrayLiteral("\xFF\xC0"));
  ASSERT_GT(frame, 0);
  bombJpeg.replace(frame + 5, 4, QByteArray("\x75\x30\x9c\x40", 4));  // height, width
  for (const auto& [name, data, reason] :
       {std::tuple{
            QStringLiteral("bomb.jpg"), bombJpeg,
            std::string("picture too large: 40000 x 30000 pixels (at most 1000 megapixels)")},
        std::tuple{
            QStringLiteral("bomb.png"), png,
            std::string("picture too large: 40000 x 30000 pixels (at most 1000 megapixels)")},
        std::tuple{
            QStringLiteral("wide.bmp"), bmp,
            std::string("picture too large: 12000 x 10000 pixels (at most 16 megapixels)")},
        std::tuple{
            QStringLiteral("wide-rows.bmp"), wideBmpLarge,
            std::string("picture too large: 12000 x 10000 pixels (at most 100 megapixels)")},
        std::tuple{
            QStringLiteral("tall.bmp"), tallBmp,
            std::string("picture too large: 5000 x 4000 pixels (at most 16 megapixels)")},
        std::tuple{QStringLiteral("tall-rows.bmp"), tallBmpLarge,
                   std::string("picture damaged or incomplete")},
        std::tuple{
            QStringLiteral("bomb.webp"), webp,
            std::string("picture too large: 9999 x 9999 pixels (at most 16 megapixels)")}}) {
    const picture::Loaded loaded = picture::loadFrames(write(name, data));
    ASSERT_FALSE(loaded.ok()) << name.toStdString();
    EXPECT_EQ(loaded.failure->reason, q(reason)) << name.toStdString();
  }
}

// A progressive JPEG is decoded from coefficients for the whole picture, so
// its size is bounded by their memory.
TEST_F(PictureFiles, ProgressiveJpegsAreBoundedByTheirCoefficients) {
  const QString small = path(QStringLiteral("small.jpg"));
  ASSERT_EQ(magick({"-size", "64x48", "xc:gray", "-interlace", "JPEG", small}), 0);
  QByteArray progressive = testing::readFile(small);
  const qsizetype frame = progressive.indexOf(QByteArrayLiteral("\xFF\xC2"));
  ASSERT_GT(frame, 0);
  EXPECT_TRUE(picture::loadFrames(small).ok());
  progressive.replace(frame + 5, 4, QByteArray("\x4e\x20\x4e\x20", 4));  // 20000 x 20000
  const picture::Loaded huge = picture::loadFrames(write(QStringLiteral("huge.jpg"), progressive));
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.failure->reason,
            QStringLiteral("picture too large: 20000 x 20000 pixels (at most 50 megapixels)"));
}

TEST_F(PictureFiles, DamagedAndUnsupportedFilesSayWhy) {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::gray);
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "jpeg"));
  }
  const std::string gif = testing::gif(3, 2, {{{0, 1, 1, 1, 1, 0}, 20}, {{1, 0, 1, 0, 1, 0}, 5}});
  const QByteArray wholeGif(gif.data(), static_cast<qsizetype>(gif.size()));
  // The same with a thumbnail in its Exif block, itself a JPEG with a scan and
  // an end marker: cut in the main image, the thumbnail's end is no end.
  const QByteArray exif("Exif\0\0\xFF\xD8\xFF\xDA\0\x02\x11\xFF\xD9", 15);
  QByteArray thumbnailed = jpeg;
  thumbnailed.insert(2, QByteArray("\xFF\xE1\0", 3) + static_cast<char>(exif.size() + 2) + exif);
  // Samples of 9 bits in the frame header, which no decoder takes.
  QByteArray nineBit = jpeg;
  nineBit[nineBit.indexOf(QByteArrayLiteral("\xFF\xC0")) + 4] = 9;
  // A TGA as ImageMagick writes it (run-length coded, type 10): 2 x 2 grey.
  const QByteArray tga("\0\0\x0a\0\0\0\0\0\0\0\0\0\x02\0\x02\0\x18\x20\x83\x80\x80\x80", 22);
  // As Pillow writes one by default: uncompressed true colour, 2 x 2, bottom
  // row first, with the footer of TGA 2.0; ImageMagick's colour ones are alike.
  // (Its first bytes are those of a Windows cursor, which is what Qt's readers
  // take it for: only its name says TGA.)
  const QByteArray pillowTga =
      QByteArray("\0\0\x02\0\0\0\0\0\0\0\0\0\x02\0\x02\0\x18\0", 18) + QByteArray(12, '\x40') +
      QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.\0", 18);
  QByteArray headerBmp;
  {
    QBuffer buffer(&headerBmp);
    buffer.open(QIODevice::WriteOnly);
    QImage(1, 1, QImage::Format_RGB32).save(&buffer, "bmp");
    for (const int at : {18, 22})
      headerBmp.replace(at, 4, QByteArray("\x9f\x0f\0\0", 4));  // 3999 x 3999
  }
  for (const auto& [name, data, reason] :
       {std::tuple{"cut.jpg", jpeg.left(jpeg.size() - 40), "picture damaged or incomplete"},
        std::tuple{"cut-thumbnailed.jpg", thumbnailed.left(thumbnailed.size() - 40),
                   "picture damaged or incomplete"},
        std::tuple{"no-end.jpg", jpeg.left(jpeg.size() - 2), "picture damaged or incomplete"},
        std::tuple{"nine-bit.jpg", nineBit, "picture damaged or incomplete"},
        std::tuple{"cut.gif", wholeGif.left(wholeGif.size() - 8), "picture damaged or incomplete"},
        std::tuple{"grey.tga", tga, "TGA is not supported (save the picture as PNG, for example)"},
        std::tuple{"pillow.tga", pillowTga,
                   "TGA is not supported (save the picture as PNG, for example)"},
        std::tuple{"grey.dat", tga, "no picture in a known format"},
        // Headers that ask for 16 megapixels with a few bytes of them: not
        // given the memory (Qt's BMP reader would fill in the rows missing).
        std::tuple{"header.bmp", headerBmp, "picture damaged or incomplete"},
        std::tuple{"header.pbm", QByteArray("P1\n3999 3999\n0 1 0\n"), "picture damaged or incomplete"}}) {
    const picture::Loaded loaded = picture::loadFrames(write(QString::fromLatin1(name), data));
    ASSERT_FALSE(loaded.ok()) << name;
    EXPECT_EQ(loaded.failure->reason, QString::fromUtf8(reason)) << name;
    // The same from memory, as standard input gives it.
    const picture::Loaded piped =
        picture::decodeFrames(data, picture::InputKind::Picture, QString::fromLatin1(name), {});
    ASSERT_FALSE(piped.ok()) << name;
    EXPECT_EQ(piped.failure->reason, QString::fromUtf8(reason)) << name;
  }
  // Whole, they are read; a GIF without its trailer keeps its whole images.
  EXPECT_TRUE(picture::loadFrames(write(QStringLiteral("whole.jpg"), jpeg)).ok());
  EXPECT_TRUE(picture::loadFrames(write(QStringLiteral("thumbnailed.jpg"), thumbnailed)).ok());
  const picture::Loaded open =
      picture::loadFrames(write(QStringLiteral("open.gif"), wholeGif.left(wholeGif.size() - 1)));
  ASSERT_TRUE(open.ok());
  EXPECT_EQ(open.frames.size(), 2U);
}

// A grey 8-bit PNG made row by row, as large as wanted without holding its
// pixels: row(y, pixels) fills each row.
QByteArray greyPng(int width, int height, const std::function<void(int, std::vector<std::uint8_t>&)>& row) {
  QByteArray out("\x89PNG\r\n\x1a\n", 8);
  const auto be32 = [](QByteArray& to, quint32 v) {
    for (int shift = 24; shift >= 0; shift -= 8) to.append(static_cast<char>(v >> shift));
  };
  const auto chunk = [&](const char* type, const QByteArray& body) {
    be32(out, static_cast<quint32>(body.size()));
    const QByteArray typed = QByteArray(type, 4) + body;
    out.append(typed);
    be32(out, static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()),
                                         static_cast<uInt>(typed.size()))));
  };
  QByteArray header;
  be32(header, static_cast<quint32>(width));
  be32(header, static_cast<quint32>(height));
  header.append("\x08\x00\x00\x00\x00", 5);  // 8 bits, grey, no interlace
  chunk("IHDR", header);
  z_stream stream{};
  deflateInit(&stream, 6);
  QByteArray compressed;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) + 1);
  std::array<char, 65536> piece{};
  for (int y = 0; y <= height; ++y) {
    if (y < height) {
      pixels[0] = 0;  // no filter
      std::vector<std::uint8_t> line(static_cast<std::size_t>(width));
      row(y, line);
      std::copy(line.begin(), line.end(), pixels.begin() + 1);
      stream.next_in = pixels.data();
      stream.avail_in = static_cast<uInt>(pixels.size());
    }
    do {
      stream.next_out = reinterpret_cast<Bytef*>(piece.data());
      stream.avail_out = static_cast<uInt>(piece.size());
      deflate(&stream, y < height ? Z_NO_FLUSH : Z_FINISH);
      compressed.append(piece.data(), static_cast<qsizetype>(piece.size() - stream.avail_out));
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  chunk("IDAT", compressed);
  chunk("IEND", {});
  return out;
}

// PNGs of every kind libpng reads go through it row by row, to the same
// luminance over white as Qt's reader gives, interlaced ones too.
TEST_F(PictureFiles, PngsOfEveryKindGiveWhatQtsReaderGives) {
  QImage colours(150, 97, QImage::Format_ARGB32);
  std::mt19937 random(7);
  for (int y = 0; y < colours.height(); ++y)
    for (int x = 0; x < colours.width(); ++x)
      colours.setPixel(x, y, static_cast<QRgb>(random()));
  const QString source = path(QStringLiteral("colours.png"));
  ASSERT_TRUE(colours.save(source));
  for (const auto& [name, arguments] :
       {std::pair{"rgba", QStringList{}},
        std::pair{"rgba16", QStringList{"-depth", "16"}},
        std::pair{"rgb", QStringList{"-alpha", "off"}},
        std::pair{"grey", QStringList{"-colorspace", "gray", "-alpha", "off", "-depth", "8"}},
        std::pair{"grey-alpha", QStringList{"-colorspace", "gray", "-define", "png:color-type=4"}},
        std::pair{"grey-1bit", QStringList{"-alpha", "off", "-monochrome"}},
        std::pair{"palette-trns", QStringList{"-colors", "16", "PNG8:"}},
        std::pair{"interlaced", QStringList{"-interlace", "PNG"}},
        std::pair{"interlaced-grey", QStringList{"-colorspace", "gray", "-interlace", "PNG"}}}) {
    SCOPED_TRACE(name);
    QStringList command{source};
    command << arguments;
    QString target = path(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (command.last().endsWith(':')) {
      const QString prefix = command.takeLast();
      command << prefix + target;
    } else {
      command << target;
    }
    ASSERT_EQ(magick(command), 0);
    QImage qt;
    ASSERT_TRUE(qt.load(target));
    const picture::Loaded loaded = picture::loadFrames(target);
    ASSERT_TRUE(loaded.ok()) << loaded.failure->line().toStdString();
    ASSERT_EQ(loaded.frames.size(), 1U);
    // Placed 1:1 is not the case here (150 x 97): the area averaging shows any
    // pixel read wrong.
    const FrameBytes expected = convert::convertPicture(picture::greyImage(qt), {});
    EXPECT_EQ(litPixels(loaded.frames[0].bytes), litPixels(expected));
  }
}

// A PNG of 1,000 megapixels at most is decoded into a picture an eighth of
// each side, row by row; one of 140 megapixels converts, and its left half
// is lit as it should be.
TEST_F(PictureFiles, LargePngsConvertRowByRow) {
  const QByteArray large = greyPng(14000, 10000, [](int, std::vector<std::uint8_t>& pixels) {
    std::fill(pixels.begin(), pixels.begin() + 7000, 0);
    std::fill(pixels.begin() + 7000, pixels.end(), 255);
  });
  const picture::Loaded loaded = picture::loadFrames(write(QStringLiteral("large.png"), large));
  ASSERT_TRUE(loaded.ok()) << loaded.failure->line().toStdString();
  // Placed 90 x 64 at x 6: columns 6..50 lit, 51..95 not.
  const auto lit = litPixels(loaded.frames.at(0).bytes);
  EXPECT_EQ(lit.size(), 45U * 64U);
  EXPECT_TRUE(lit.count({6, 0}) == 1 && lit.count({50, 63}) == 1);
  EXPECT_EQ(lit.count({51, 0}) + lit.count({5, 0}), 0U);

  // Reduced by the factor asked, each pixel the mean of its square, the
  // squares at the right and bottom edges cut short.
  const QByteArray ramp = greyPng(10, 5, [](int y, std::vector<std::uint8_t>& pixels) {
    for (std::size_t x = 0; x < pixels.size(); ++x) pixels[x] = static_cast<std::uint8_t>(x * 20 + static_cast<std::size_t>(y));
  });
  bool given = false;
  const picture::PngOutcome outcome = picture::decodePng(
      [&]() -> std::span<const std::uint8_t> {
        if (given) return {};
        given = true;
        return {reinterpret_cast<const std::uint8_t*>(ramp.constData()),
                static_cast<std::size_t>(ramp.size())};
      },
      picture::kMaxReducedPixels, [](int, int) { return 4; });
  ASSERT_EQ(outcome.problem, picture::PngProblem::None);
  ASSERT_EQ(std::pair(outcome.picture.width, outcome.picture.height), std::pair(3, 2));
  // (0, 0): x 0..3 and y 0..3, mean 30 + 1.5; (2, 1): x 8..9, y 4: 170 + 4.
  EXPECT_EQ(outcome.picture.at(0, 0), 32);
  EXPECT_EQ(outcome.picture.at(2, 1), 174);
  EXPECT_EQ(outcome.width, 10);
}

// Qt's TIFF reader gives each page when asked for the count first.
TEST_F(PictureFiles, EveryPageOfATiffIsAFrame) {
  const QString tiff = path(QStringLiteral("pages.tif"));
  ASSERT_EQ(magick({"-size", "40x30", "xc:white", "xc:black",
                    "(", "-size", "40x30", "xc:white", "-fill", "black", "-draw",
                    "rectangle 0,0 19,29", ")", tiff}),
            0);
  const picture::Loaded loaded = picture::loadFrames(tiff);
  ASSERT_TRUE(loaded.ok()) << loaded.failure->line().toStdString();
  ASSERT_EQ(loaded.frames.size(), 3U);
  EXPECT_TRUE(litPixels(loaded.frames[0].bytes).empty());
  EXPECT_EQ(litPixels(loaded.frames[1].bytes).size(), 40U * 30U);
  EXPECT_EQ(litPixels(loaded.frames[2].bytes).size(), 20U * 30U);
}

// SVG text needs fonts, which a process without a window has not: refused
// with a message (Qt's reader would end the program), and without text the
// SVG converts.
TEST_F(PictureFiles, SvgTextIsRefusedWithoutAWindowAndOtherSvgsConvert) {
  const QByteArray shapes =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" font-size="9">)"
      R"(<rect x="0" y="0" width="10" height="20"/>)";
  const QByteArray text = shapes + R"(<text x="12" y="15">Hi</text></svg>)";
  // Text from an entity: the XML reader makes it an element.
  const QByteArray entity =
      R"(<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY t "&#60;text y='9'>Hi&#60;/text>">]>)"
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">&t;</svg>)";
  QByteArray zipped;
  {
    // gzip, as .svgz is
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::array<char, 4096> out{};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    zipped = QByteArray(out.data(), static_cast<qsizetype>(out.size() - stream.avail_out));
    deflateEnd(&stream);
  }
  for (const auto& [name, data] : {std::pair{"text.svg", text}, std::pair{"entity.svg", entity},
                                   std::pair{"text.svgz", zipped}}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(convert({write(QString::fromLatin1(name), data), path(QStringLiteral("out.lcd"))}),
              cli::kExitFile);
    EXPECT_EQ(console.errors,
              QStringList{path(QString::fromLatin1(name)) +
                          ": text in SVG pictures is not supported (convert the text to paths)"});
  }
  const picture::Loaded loaded =
      picture::loadFrames(write(QStringLiteral("shapes.svg"), shapes + "</svg>"));
  ASSERT_TRUE(loaded.ok()) << loaded.failure->line().toStdString();
  EXPECT_EQ(litPixels(loaded.frames.at(0).bytes).size(), 10U * 20U);
  // Drawn no larger than the conversion uses, whatever size it declares: the
  // left half of 30000 x 30000, placed 64 x 64 at x 19.
  const picture::Loaded huge = picture::loadFrames(write(
      QStringLiteral("huge.svg"),
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="30000" height="30000" viewBox="0 0 2 2">)"
      R"(<rect width="1" height="2"/></svg>)"));
  ASSERT_TRUE(huge.ok()) << huge.failure->line().toStdString();
  const auto lit = litPixels(huge.frames.at(0).bytes);
  EXPECT_EQ(lit.size(), 32U * 64U);
  EXPECT_TRUE(lit.count({19, 0}) == 1 && lit.count({50, 63}) == 1);
}

// A JPEG with the given APP1 blocks in front, in this order.
QByteArray withApp1Blocks(const QByteArray& jpeg, const std::vector<QByteArray>& blocks) {
  QByteArray front;
  for (const QByteArray& block : blocks) {
    const auto length = static_cast<int>(block.size() + 2);
    front += QByteArray("\xFF\xE1", 2) + static_cast<char>(length >> 8) +
             static_cast<char>(length & 0xFF) + block;
  }
  return jpeg.left(2) + front + jpeg.mid(2);
}

// A JPEG with an Exif block in front that gives an orientation, in either
// byte order of its TIFF header.
QByteArray withOrientation(const QByteArray& jpeg, int orientation, bool bigEndian) {
  const auto o = static_cast<char>(orientation);
  const QByteArray tiff =
      bigEndian ? QByteArray("MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0", 19) + o +
                      QByteArray("\0\0\0\0\0\0", 6)
                : QByteArray("II\x2a\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 18) + o +
                      QByteArray("\0\0\0\0\0\0\0", 7);
  return withApp1Blocks(jpeg, {QByteArray("Exif\0\0", 6) + tiff});
}

// The frame Qt's own reader gives, turned as the file says: what the program
// showed before it decoded JPEG itself.
FrameBytes qtFrame(const QByteArray& data) {
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "jpeg");
  reader.setAutoTransform(true);
  return convert::convertPicture(picture::greyImage(reader.read()), {});
}

TEST_F(PictureFiles, JpegOrientationsTurnThePictureAsQtsReaderDoes) {
  // Square, so that each orientation fills 64 x 64 at x 19 by a whole factor;
  // a block of half the width and a quarter of the height at the top left, on
  // 16-pixel borders, so that every placed pixel is all black or all white
  // and the eight orientations all differ. The sizes decode at 1/1, 1/2, 1/4
  // and 1/8.
  for (const int side : {256, 512, 1024, 2048}) {
    const QByteArray plain = jpegOf(blockOnWhite(side, side / 2, side / 4));
    std::set<std::vector<std::pair<int, int>>> seen;
    for (int orientation = 1; orientation <= 8; ++orientation) {
      const QByteArray jpeg = withOrientation(plain, orientation, orientation % 2 == 1);
      const FrameBytes expected = qtFrame(jpeg);
      const auto lit = litPixels(expected);
      seen.insert({lit.begin(), lit.end()});
      const std::string what = std::to_string(side) + " turned " + std::to_string(orientation);
      for (const picture::Loaded& loaded : loadedBothWays(jpeg, picture::InputKind::PictureOrLcd)) {
        ASSERT_TRUE(loaded.ok()) << what;
        EXPECT_EQ(litPixels(loaded.frames.at(0).bytes), lit) << what;
      }
    }
    EXPECT_EQ(seen.size(), 8U) << side;
  }

  // Exif blocks that give no orientation leave the picture as stored.
  for (const QByteArray& exif :
       {QByteArray("Exif\0\0", 6), QByteArray("Exif\0\0XX\x2a\0\x08\0\0\0", 14),
        QByteArray("Exif\0\0II\x2a\0\xff\xff\0\0", 14),
        QByteArray("Exif\0\0II\x2a\0\x08\0\0\0\x09\0\x12\x01\x03\0\x01\0\0\0\x06\0", 24),
        QByteArray("Exif\0\0II\x2a\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x09\0\0\0", 26)}) {
    EXPECT_EQ(
        picture::exifOrientation(std::span(reinterpret_cast<const std::uint8_t*>(exif.constData()),
                                           static_cast<std::size_t>(exif.size()))),
        1)
        << exif.toHex().toStdString();
  }
}

TEST_F(PictureFiles, JpegOrientationIsTakenFromWhereQtsReaderTakesIt) {
  // Orientation 6 (a quarter turn clockwise) in places Qt's reader does or
  // does not look at: the picture must come out as it did through Qt.
  const QByteArray plain = jpegOf(blockOnWhite(64, 32, 16));
  const QByteArray exif("Exif\0\0", 6);
  // Little-endian TIFF header, the first directory at 8; an entry is tag,
  // type, count and a four-byte value.
  const QByteArray header("II\x2a\0\x08\0\0\0", 8);
  const auto entry = [](int tag, int type, int count, int value) {
    QByteArray e(12, '\0');
    e[0] = static_cast<char>(tag & 0xFF);
    e[1] = static_cast<char>(tag >> 8);
    e[2] = static_cast<char>(type);
    e[4] = static_cast<char>(count);
    e[8] = static_cast<char>(value);
    return e;
  };
  const QByteArray one("\x01\0", 2);
  const QByteArray last("\0\0\0\0", 4);
  const QByteArray make = entry(0x010F, 2, 4, 0);
  const QByteArray xmp("http://ns.adobe.com/xap/1.0/\0<x/>", 33);
  const struct {
    const char* what;
    std::vector<QByteArray> blocks;
  } cases[] = {
      {"a SHORT", {exif + header + one + entry(0x0112, 3, 1, 6) + last}},
      {"a LONG", {exif + header + one + entry(0x0112, 4, 1, 6) + last}},
      {"two values", {exif + header + one + entry(0x0112, 3, 2, 6) + last}},
      {"in the second directory",
       {exif + header + one + make + QByteArray("\x1a\0\0\0", 4) + one + entry(0x0112, 3, 1, 6) +
        last}},
      {"a directory pointing back", {exif + header + one + make + QByteArray("\x08\0\0\0", 4)}},
      {"the directory inside the header",
       {exif + QByteArray("MM\0\x2a\0\0\0\0\0\0\0\0\0\0", 14) +
        QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12)}},
      {"the block ending after the value", {exif + header + one + entry(0x0112, 3, 1, 6).left(10)}},
      {"Exif after XMP", {xmp, exif + header + one + entry(0x0112, 3, 1, 6) + last}},
      {"Exif before XMP", {exif + header + one + entry(0x0112, 3, 1, 6) + last, xmp}},
  };
  std::set<std::vector<std::pair<int, int>>> seen;
  for (const auto& c : cases) {
    const QByteArray jpeg = withApp1Blocks(plain, c.blocks);
    const auto expected = litPixels(qtFrame(jpeg));
    seen.insert({expected.begin(), expected.end()});
    for (const picture::Loaded& loaded : loadedBothWays(jpeg, picture::InputKind::Picture)) {
      ASSERT_TRUE(loaded.ok()) << c.what;
      EXPECT_EQ(litPixels(loaded.frames.at(0).bytes), expected) << c.what;
    }
  }
  EXPECT_EQ(seen.size(), 2U);  // some turned, some not
}

TEST_F(PictureFiles, JpegReductionIsChosenForThePictureAsShown) {
  // Stored 64 x 32: the reduction is asked for the size after the orientation
  // (a quarter turn shows it 32 x 64), and the picture comes out that size
  // reduced.
  const QByteArray plain = jpegOf(QImage(64, 32, QImage::Format_RGB32));
  for (int orientation = 1; orientation <= 8; ++orientation) {
    const QByteArray jpeg = withOrientation(plain, orientation, false);
    const bool turned = orientation >= 5;
    std::vector<std::pair<int, int>> asked;
    bool given = false;
    const picture::JpegOutcome outcome = picture::decodeJpeg(
        [&]() -> std::span<const std::uint8_t> {
          if (given) return {};
          given = true;
          return {reinterpret_cast<const std::uint8_t*>(jpeg.constData()),
                  static_cast<std::size_t>(jpeg.size())};
        },
        picture::kMaxReducedPixels,
        [&](int width, int height) {
          asked.emplace_back(width, height);
          return 4;
        });
    ASSERT_EQ(outcome.problem, picture::JpegProblem::None) << orientation;
    const std::pair<int, int> shown = turned ? std::pair{32, 64} : std::pair{64, 32};
    EXPECT_EQ(asked, std::vector{shown}) << orientation;
    EXPECT_EQ(std::pair(outcome.picture.width, outcome.picture.height),
              std::pair(shown.first / 4, shown.second / 4))
        << orientation;
  }
}

TEST_F(PictureFiles, JpegMarkersOverThePiecesOfTheFileAreSkippedWhole) {
  // Comments the decoder skips and an APP1 it keeps, of the largest size, so
  // that they reach over the pieces a file is read in.
  const QByteArray plain = jpegOf(blockOnWhite(64, 32, 64));
  const QByteArray comment = QByteArray("\xFF\xFE\xFF\xFF", 4) + QByteArray(65533, 'c');
  const QByteArray app1 = QByteArray("\xFF\xE1\xFF\xFF", 4) + QByteArray(65533, 'x');
  const auto expected =
      litPixels(picture::loadFrames(write(QStringLiteral("p.jpg"), plain)).frames.at(0).bytes);
  ASSERT_EQ(expected.size(), 32U * 64U);
  for (const int comments : {1, 2, 3, 5}) {
    const QByteArray jpeg = plain.left(2) + app1 + comment.repeated(comments) + plain.mid(2);
    for (const picture::Loaded& loaded : loadedBothWays(jpeg, picture::InputKind::Picture)) {
      ASSERT_TRUE(loaded.ok()) << comments;
      EXPECT_EQ(litPixels(loaded.frames.at(0).bytes), expected) << comments;
    }
  }
}

TEST_F(PictureFiles, JpegsOfEveryKindLibjpegWritesAreRead) {
  // Left half black, as cjpeg and ImageMagick write it in their variants:
  // colour, grey, RGB without YCbCr, progressive, arithmetic coding, restart
  // markers; CMYK is left to Qt's reader, which knows its inks.
  ASSERT_TRUE(blockOnWhite(64, 32, 64).save(path(QStringLiteral("in.ppm")), "ppm"));
  const auto run = [](const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
  };
  const std::vector<std::pair<QString, QStringList>> variants{
      {"colour", {}},
      {"grey", {"-grayscale"}},
      {"rgb", {"-rgb"}},
      {"progressive", {"-progressive"}},
      {"arithmetic", {"-arithmetic"}},
      {"restarts", {"-restart", "1"}},
  };
  const auto half =
      litPixels(picture::loadFrames(path(QStringLiteral("in.ppm"))).frames.at(0).bytes);
  ASSERT_EQ(half.size(), 32U * 64U);
  for (const auto& [name, options] : variants) {
    const QString out = path(name + QStringLiteral(".jpg"));
    ASSERT_TRUE(run(QStringLiteral("cjpeg"), options + QStringList{QStringLiteral("-outfile"), out,
                                                                   path(QStringLiteral("in.ppm"))}))
        << name.toStdString();
    const picture::Loaded loaded = picture::loadFrames(out);
    ASSERT_TRUE(loaded.ok()) << name.toStdString();
    EXPECT_EQ(litPixels(loaded.frames.at(0).bytes), half) << name.toStdString();
  }
  const QString cmyk = path(QStringLiteral("cmyk.jpg"));
  ASSERT_EQ(magick({path(QStringLiteral("in.ppm")), "-colorspace", "CMYK", cmyk}), 0);
  const QByteArray inks = testing::readFile(cmyk);
  const qsizetype frameHeader = inks.indexOf(QByteArrayLiteral("\xFF\xC0"));
  ASSERT_TRUE(frameHeader > 0 && inks.at(frameHeader + 9) == 4);  // four components
  for (const picture::Loaded& loaded :
       {picture::loadFrames(cmyk),
        picture::decodeFrames(inks, picture::InputKind::Picture, cmyk, {})}) {
    ASSERT_TRUE(loaded.ok()) << loaded.failure->line().toStdString();
    EXPECT_EQ(litPixels(loaded.frames.at(0).bytes), half);
  }
}

TEST_F(PictureFiles, FilesBeyondTheSizeLimitAreRefusedUnread) {
  // Sparse, so nothing of them is written; a JPEG and a PNG header in front.
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::black);
  for (const auto& [name, start] : {std::pair{QStringLiteral("huge.jpg"), jpegOf(image)},
                                    {QStringLiteral("huge.png"), png(image)}}) {
    QFile file(write(name, start));
    ASSERT_TRUE(file.resize(picture::kMaxPictureFileBytes + 1));
    const picture::Loaded loaded = picture::loadFrames(file.fileName());
    ASSERT_FALSE(loaded.ok()) << name.toStdString();
    EXPECT_EQ(loaded.failure->reason, QStringLiteral("file too large (at most 256 MB)"));
  }
  // At the limit a JPEG is read, and no further than its end.
  QFile file(path(QStringLiteral("huge.jpg")));
  ASSERT_TRUE(file.resize(picture::kMaxPictureFileBytes));
  EXPECT_TRUE(picture::loadFrames(file.fileName()).ok());
}

TEST_F(PictureFiles, PlainPbmWithOrWithoutSpacesBetweenTheDigits) {
  for (const char* data : {"P1\n# packed\n4 2\n0110\n1001\n", "P1 4 2 0 1 1 0 1 0 0 1"}) {
    const picture::Loaded loaded = picture::loadFrames(write(QStringLiteral("p.pbm"), data));
    ASSERT_TRUE(loaded.ok()) << data;
    EXPECT_EQ(litPixels(loaded.frames.at(0).bytes),
              (std::set<std::pair<int, int>>{{1, 0}, {2, 0}, {0, 1}, {3, 1}}))
        << data;
  }
  EXPECT_FALSE(picture::loadFrames(write(QStringLiteral("short.pbm"), "P1\n4 2\n0110\n10")).ok());
}

TEST_F(PictureFiles, BadInputIsRefusedWithTheReasonAndNothingIsWritten) {
  const QByteArray goodPng = png(picture::frameImage(randomFrame(9), false));
  QString source = QStringLiteral("const unsigned char x[] = {");
  for (int i = 0; i < 1000; ++i) source += QStringLiteral("0x00,");
  source += QStringLiteral("};\n");
  struct Case {
    QString name;
    std::optional<QByteArray> data;
    std::string reason;
  };
  const Case cases[] = {
      {QStringLiteral("empty.png"), QByteArray(), std::string("file is empty")},
      {QStringLiteral("truncated.png"), goodPng.left(goodPng.size() / 2),
       std::string("picture damaged or incomplete")},
      {QStringLiteral("notes.png"), QByteArray("These are notes, no picture at all.\n"),
       std::string("no picture in a known format")},
      {QStringLiteral("short.h"), source.toUtf8(),
       std::string("1000 numbers in the first number list, expected 1024 a picture")},
      {QStringLiteral("odd.lcd"), QByteArray(1500, '\x0F'),
       std::string("size 1500 bytes is not a multiple of 1024 (1024 bytes a picture)")},
      {QStringLiteral("missing.png"), std::nullopt, std::string("file missing")},
  };
  QDir(dir.path()).mkdir(QStringLiteral("folder.png"));
  const QByteArray old("an older file");
  write(QStringLiteral("old.lcd"), old);
  for (const Case& c : cases) {
    const QString input = c.data ? write(c.name, *c.data) : path(c.name);
    const QStringList before = files();
    for (const char* output : {"old.lcd", "new.png", "new.h", "-"}) {
      const int status = convert({input, output[0] == '-' ? QString::fromLatin1(output)
                                                          : path(QString::fromLatin1(output))});
      EXPECT_EQ(status, cli::kExitFile) << c.name.toStdString();
      EXPECT_EQ(console.errors, QStringList{input + QStringLiteral(": ") + q(c.reason)}) << output;
      EXPECT_TRUE(console.out.isEmpty());
      EXPECT_EQ(files(), before) << c.name.toStdString() << " -> " << output;
    }
    EXPECT_EQ(read(QStringLiteral("old.lcd")), old);
  }
  EXPECT_EQ(convert({path(QStringLiteral("folder.png")), path(QStringLiteral("new.lcd"))}),
            cli::kExitFile);
  EXPECT_EQ(console.errors, QStringList{path(QStringLiteral("folder.png")) + QStringLiteral(": ") +
                                        QStringLiteral("the name is a directory")});
}

TEST_F(PictureFiles, OutputThatCannotBeWrittenLeavesNoFile) {
  const QString input =
      write(QStringLiteral("in.png"), png(picture::frameImage(randomFrame(3), false)));
  const QString nowhere = path(QStringLiteral("no/such/dir/out.png"));
  EXPECT_EQ(convert({input, nowhere}), cli::kExitFile);
  EXPECT_EQ(console.errors,
            QStringList{nowhere + QStringLiteral(": ") + QStringLiteral("directory missing")});
  QDir(dir.path()).mkdir(QStringLiteral("taken.png"));
  const QStringList withFolder = files();
  EXPECT_EQ(convert({input, path(QStringLiteral("taken.png"))}), cli::kExitFile);
  EXPECT_EQ(console.errors, QStringList{path(QStringLiteral("taken.png")) + QStringLiteral(": ") +
                                        QStringLiteral("the name is a directory")});
  EXPECT_EQ(files(), withFolder);
  // Standard output that refuses the bytes.
  console = RecordingConsole();
  console.outWorks = false;
  EXPECT_EQ(cli::runConvert({QStringLiteral("dogs102-usb"), input, QStringLiteral("-")}, console),
            cli::kExitFile);
  EXPECT_EQ(console.errors,
            QStringList{QStringLiteral("-: ") + QStringLiteral("standard output not writable")});
  EXPECT_EQ(files(), withFolder);
}

TEST_F(PictureFiles, UsageErrorsExitWithTwoBeforeAnyFileIsTouched) {
  const QString input =
      write(QStringLiteral("in.png"), png(picture::frameImage(randomFrame(3), false)));
  const QString out = path(QStringLiteral("out.lcd"));
  struct Case {
    QStringList arguments;
    QString error;
  };
  const QString unknownFormat = QStringLiteral(
      "unknown output format (use .png, .pbm, .xbm, .lcd, .h, .c, or - for standard output)");
  const Case cases[] = {
      {{},
       QStringLiteral("convert: ") +
           QStringLiteral("expected: convert INPUT OUTPUT [options] (see convert --help)")},
      {{input},
       QStringLiteral("convert: ") +
           QStringLiteral("expected: convert INPUT OUTPUT [options] (see convert --help)")},
      {{input, out, out},
       QStringLiteral("convert: ") +
           QStringLiteral("expected: convert INPUT OUTPUT [options] (see convert --help)")},
      {{input, path(QStringLiteral("out.bmp"))},
       path(QStringLiteral("out.bmp")) + QStringLiteral(": ") + unknownFormat},
      {{input, path(QStringLiteral("out"))},
       path(QStringLiteral("out")) + QStringLiteral(": ") + unknownFormat},
      {{QStringLiteral("--frobnicate"), input, out},
       QStringLiteral("convert: ") + QStringLiteral("unknown option --frobnicate")},
      {{input, out, QStringLiteral("-x")},
       QStringLiteral("convert: ") + QStringLiteral("unknown option -x")},
      {{input, out, QStringLiteral("--threshold")},
       QStringLiteral("convert: ") + QStringLiteral("missing value after --threshold")},
      {{input, out, QStringLiteral("--dither")},
       QStringLiteral("convert: ") + QStringLiteral("missing value after --dither")},
      {{input, out, QStringLiteral("--invert=1")},
       QStringLiteral("convert: ") + QStringLiteral("option --invert takes no value")},
      {{input, out, QStringLiteral("--threshold"), QStringLiteral("256")},
       QStringLiteral("convert: --threshold 256: too large; give a whole number from 0 to 255")},
      {{input, out, QStringLiteral("--threshold=-1")},
       QStringLiteral("convert: --threshold -1: too small; give a whole number from 0 to 255")},
      {{input, out, QStringLiteral("--threshold"), QStringLiteral("12.5")},
       QStringLiteral(
           "convert: --threshold 12.5: not a whole number; give a whole number from 0 to 255")},
      {{input, out, QStringLiteral("--dither"), QStringLiteral("floyd")},
       QStringLiteral("convert: ") +
           QStringLiteral("--dither floyd: unknown method (use none, floyd-steinberg, atkinson, "
                          "bayer4 or bayer8)")},
  };
  const QStringList before = files();
  for (const Case& c : cases) {
    EXPECT_EQ(convert(c.arguments), cli::kExitUsage) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(console.errors, QStringList{c.error}) << c.arguments.join(' ').toStdString();
    EXPECT_TRUE(console.lines.isEmpty());
    EXPECT_EQ(files(), before);
  }
}

TEST_F(PictureFiles, TheCommandsOptionsReachTheConversion) {
  // Greys 0, 100, 160, 255 in a row; a mid-grey field; a black 128 x 64.
  QImage strip(4, 1, QImage::Format_Grayscale8);
  for (const auto& [x, grey] : {std::pair{0, 0}, {1, 100}, {2, 160}, {3, 255}})
    strip.setPixel(x, 0, qRgb(grey, grey, grey));
  const QString stripFile = write(QStringLiteral("strip.png"), png(strip));
  using Pixels = std::set<std::pair<int, int>>;
  struct Case {
    QStringList options;
    Pixels lit;
  };
  for (const Case& c :
       {Case{{}, {{0, 0}, {1, 0}}},
        Case{{QStringLiteral("--threshold"), QStringLiteral("90")}, {{0, 0}}},
        Case{{QStringLiteral("--threshold=200")}, {{0, 0}, {1, 0}, {2, 0}}},
        Case{{QStringLiteral("--invert")}, {{2, 0}, {3, 0}}},
        Case{{QStringLiteral("--dither"), QStringLiteral("bayer8"), QStringLiteral("--invert")},
             {{2, 0}, {3, 0}}}}) {
    ASSERT_EQ(convert(QStringList{stripFile, QStringLiteral("-")} + c.options), cli::kExitOk)
        << console.errors.join(' ').toStdString();
    ASSERT_EQ(console.out.size(), 1024);
    FrameBytes bytes{};
    std::copy(console.out.begin(), console.out.end(), bytes.begin());
    EXPECT_EQ(litPixels(bytes), c.lit) << c.options.join(' ').toStdString();
    EXPECT_TRUE(console.errors.isEmpty());
  }

  const QString field = write(QStringLiteral("field.png"), png([] {
                                QImage image(128, 64, QImage::Format_Grayscale8);
                                image.fill(qRgb(128, 128, 128));
                                return image;
                              }()));
  for (const auto mode : convert::kDitherModes) {
    ASSERT_EQ(convert({field, QStringLiteral("-"), QStringLiteral("--dither"),
                       q(std::string(convert::ditherName(mode)))}),
              cli::kExitOk);
    ASSERT_EQ(console.out.size(), 1024);
    FrameBytes bytes{};
    std::copy(console.out.begin(), console.out.end(), bytes.begin());
    const auto share = static_cast<double>(litPixels(bytes).size()) / 8192;
    if (mode == convert::Dither::None) {
      EXPECT_EQ(share, 0.0);
    } else {
      EXPECT_GE(share, 0.4) << convert::ditherName(mode);
      EXPECT_LE(share, 0.6) << convert::ditherName(mode);
    }
  }

  const QString black =
      write(QStringLiteral("black.pbm"), QByteArray("P4\n128 64\n") + QByteArray(1024, '\xFF'));
  ASSERT_EQ(convert({black, path(QStringLiteral("narrow.pbm")), QStringLiteral("--visible")}),
            cli::kExitOk);
  EXPECT_TRUE(read(QStringLiteral("narrow.pbm")).startsWith("P4\n102 64\n"));
  ASSERT_EQ(convert({black, path(QStringLiteral("narrow.lcd")), QStringLiteral("--visible")}),
            cli::kExitOk);
  EXPECT_EQ(
      litPixels(picture::loadFrames(path(QStringLiteral("narrow.lcd"))).frames[0].bytes).size(),
      102U * 64U);

  ASSERT_EQ(convert({black, path(QStringLiteral("logo.h")), QStringLiteral("--name"),
                     QStringLiteral("my-logo")}),
            cli::kExitOk);
  EXPECT_TRUE(read(QStringLiteral("logo.h")).contains("#define MY_LOGO_WIDTH 128\n"));
  EXPECT_TRUE(read(QStringLiteral("logo.h")).contains("static const uint8_t my_logo[1024]"));
  ASSERT_EQ(convert({black, path(QStringLiteral("9 lives.c"))}), cli::kExitOk);
  EXPECT_TRUE(read(QStringLiteral("9 lives.c")).contains("static const uint8_t _9_lives[1024]"));

  ASSERT_EQ(convert({QStringLiteral("--help")}), cli::kExitOk);
  const QString help = console.lines.join('\n');
  EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: dogs102-usb convert INPUT OUTPUT [options]")))
      << help.toStdString();
  for (const char* option : {"--threshold", "--dither", "--invert", "--visible", "--name"}) {
    EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
  }
}

TEST_F(PictureFiles, TheWindowsFiltersCoverEveryOutputFormat) {
  std::set<picture::OutputFormat> covered;
  for (const QString& filter : picture::saveFilters()) {
    const QString patterns = filter.section(QLatin1Char('('), 1).chopped(1);
    for (const QString& pattern : patterns.split(QLatin1Char(' '))) {
      const auto format = picture::outputFormatFor(QStringLiteral("x") + pattern.mid(1));
      ASSERT_TRUE(format) << filter.toStdString();
      covered.insert(*format);
    }
  }
  EXPECT_EQ(covered.size(), 5U);
  EXPECT_EQ(picture::saveFilters(),
            QStringList({"PNG picture (*.png)", "PBM picture (*.pbm)", "XBM picture (*.xbm)",
                         "LCD raw data (*.lcd)", "C source (*.h *.c)"}));
  // Any other extension: the window's message names those that work.
  const auto unknown = picture::exportFrame(path(QStringLiteral("x.bmp")), randomFrame(1));
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->reason, QStringLiteral("unknown output format (use .png, .pbm, .xbm, .lcd, "
                                            ".h or .c)"));
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.bmp"))));
  const QString open = picture::openFilters().first();
  for (const char* pattern : {"*.png", "*.gif", "*.jpg", "*.pbm", "*.xbm", "*.lcd", "*.h", "*.c"}) {
    EXPECT_TRUE(open.contains(QLatin1String(pattern))) << pattern;
  }
}

// The built program, with no display server to talk to.
TEST_F(PictureFiles, TheProgramConvertsWithoutADisplay) {
  const FrameBytes pattern = randomFrame(77);
  const QString input = write(QStringLiteral("in.png"), png(picture::frameImage(pattern, false)));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    environment.remove(QLatin1String(name));
  auto run = [&](const QStringList& arguments) {
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(DOGS_PROGRAM), arguments);
    EXPECT_TRUE(program.waitForFinished(30000));
    return std::tuple{program.exitCode(), program.readAllStandardOutput(),
                      program.readAllStandardError()};
  };
  {
    const auto [status, out, err] =
        run({QStringLiteral("convert"), input, path(QStringLiteral("out.h"))});
    EXPECT_EQ(status, 0) << err.toStdString();
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    EXPECT_EQ(picture::loadFrames(path(QStringLiteral("out.h"))).frames.at(0).bytes, pattern);
  }
  {
    const auto [status, out, err] = run({QStringLiteral("convert"), input, QStringLiteral("-")});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, QByteArray(reinterpret_cast<const char*>(pattern.data()), 1024));
  }
  {
    // Exactly one line on standard error, even where the decoder has more to say.
    const QByteArray whole = png(picture::frameImage(pattern, false));
    const QString broken = write(QStringLiteral("broken.png"), whole.left(whole.size() / 2));
    const auto [status, out, err] =
        run({QStringLiteral("convert"), broken, path(QStringLiteral("x.png"))});
    EXPECT_EQ(status, cli::kExitFile);
    EXPECT_EQ(QString::fromLocal8Bit(err),
              QStringLiteral("dogs102-usb: ") + broken + QStringLiteral(": ") +
                  QStringLiteral("picture damaged or incomplete") + QStringLiteral("\n"));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.png"))));
  }
  {
    // A write that fails part way (here at a 1 KiB file size limit; the C
    // source is about 7 KiB) leaves the older file as it was, and no other.
    const QByteArray old("an older file");
    write(QStringLiteral("big.h"), old);
    QStringList before = files();
    auto limited = [&](const QString& from, const QString& to, const QString& failing) {
      QProcess program;
      program.setProcessEnvironment(environment);
      program.start(
          QStringLiteral("/bin/sh"),
          {QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\""),
           QStringLiteral(DOGS_PROGRAM), QStringLiteral("convert"), from, to});
      EXPECT_TRUE(program.waitForFinished(30000));
      EXPECT_EQ(program.exitCode(), cli::kExitFile);
      EXPECT_EQ(
          QString::fromLocal8Bit(program.readAllStandardError()).section(QLatin1Char(':'), 0, 1),
          QStringLiteral("dogs102-usb: ") + failing);
      EXPECT_EQ(files(), before);
    };
    limited(input, path(QStringLiteral("big.h")), path(QStringLiteral("big.h")));
    EXPECT_EQ(read(QStringLiteral("big.h")), old);
    // Two frames to two pictures: a blank one, small enough, then one that is
    // not. Neither file is left.
    Frame blank;
    Frame busy;
    busy.bytes = pattern;
    const QString two = path(QStringLiteral("two.lcd"));
    ASSERT_FALSE(picture::saveFrames(two, {blank, busy}));
    before << QStringLiteral("two.lcd");
    before.sort();
    limited(two, path(QStringLiteral("seq.png")), path(QStringLiteral("seq-002.png")));
  }
  {
    const auto [status, out, err] = run({QStringLiteral("--help")});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(out.contains("convert INPUT OUTPUT")) << out.toStdString();
  }
}

}  // namespace
}  // namespace dogs

int main(int argc, char** argv) {
  // No GUI application: the conversion has to work without a display.
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
