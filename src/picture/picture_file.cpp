#include "picture/picture_file.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <array>
#include <cstring>
#include <memory>
#include <span>

// next_in const, as the data it reads is.
#define ZLIB_CONST
#include <zlib.h>

#include "convert/frame_formats.h"
#include "picture/gif_file.h"
#include "picture/jpeg_file.h"
#include "picture/png_file.h"

namespace dogs::picture {
namespace {

QString suffixOf(const QString& path) { return QFileInfo(path).suffix().toLower(); }

const char* const kNotAPicture = QT_TRANSLATE_NOOP("files", "no picture in a known format");
const char* const kPictureDamaged = QT_TRANSLATE_NOOP("files", "picture damaged or incomplete");
const char* const kTgaUnsupported =
    QT_TRANSLATE_NOOP("files", "TGA is not supported (save the picture as PNG, for example)");

bool isTgaName(const QString& name) {
  return QFileInfo(name).suffix().compare(QStringLiteral("tga"), Qt::CaseInsensitive) == 0;
}

Failure failure(const QString& path, const char* reason) {
  return {path, QCoreApplication::translate("files", reason)};
}

QByteArray bytesOf(const std::string& data) {
  return QByteArray(data.data(), static_cast<qsizetype>(data.size()));
}

std::string_view viewOf(const QByteArray& data) {
  return {data.constData(), static_cast<std::size_t>(data.size())};
}

Loaded fromReadResult(convert::ReadResult result, const QString& name,
                      const ConversionOptions& options) {
  Loaded loaded;
  if (!result.ok()) {
    loaded.failure = Failure{name, describe(*result.error)};
    return loaded;
  }
  for (Frame& frame : result.frames) convert::applyToBits(frame.bytes, options);
  loaded.frames = std::move(result.frames);
  return loaded;
}

// The power of two (at most 8) a picture can be reduced by while decoding
// and still give the area averaging four source pixels per placed pixel.
int decodingReduction(QSize size) {
  const double reduction = std::max(size.width() / double{convert::kVisibleWidth},
                                    size.height() / double{convert::kFrameHeight}) /
                           4;
  int factor = 1;
  while (factor < 8 && factor * 2 <= reduction) factor *= 2;
  return factor;
}

// A JPEG's entropy-coded data cannot hold an end-of-image marker, so a file
// cut short has none after its last scan; Qt's reader fills the rest grey.
bool jpegComplete(const QByteArray& data) {
  // Searched from the end for the end marker and from the start for the
  // first scan, both found after a few bytes in a whole file: a search
  // backwards for the last scan would read all of a photo's megabytes.
  const qsizetype end = data.lastIndexOf(QByteArrayLiteral("\xFF\xD9"));
  if (end < 0) return false;
  const qsizetype scan = data.indexOf(QByteArrayLiteral("\xFF\xDA"));
  return scan >= 0 && scan < end && data.indexOf(QByteArrayLiteral("\xFF\xDA"), end + 2) < 0;
}

std::span<const std::uint8_t> spanOf(const QByteArray& data) {
  return {reinterpret_cast<const std::uint8_t*>(data.constData()),
          static_cast<std::size_t>(data.size())};
}

// The format of the pictures read most, by their first bytes: the reader then
// loads only the plugin it needs instead of every installed one to ask each.
QByteArray formatByContent(const QByteArray& data) {
  if (looksLikeJpeg(spanOf(data))) return QByteArrayLiteral("jpeg");
  if (data.startsWith("\x89PNG\r\n\x1A\n")) return QByteArrayLiteral("png");
  return {};
}

// An uncompressed BMP shorter than its rows: Qt's reader would make the whole
// picture (a 154-byte header may ask for 400 MB) and fill the missing rows.
bool bmpCutShort(const QByteArray& data) {
  if (!data.startsWith("BM") || data.size() < 34) return false;
  const auto number = [&data](int at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(data[at + i]);
    return value;
  };
  if (number(14, 4) < 40) return false;  // the old OS/2 header: left to Qt's reader
  const long long offset = number(10, 4);
  const long long width = static_cast<std::int32_t>(number(18, 4));
  const long long height = std::abs(static_cast<long long>(static_cast<std::int32_t>(number(22, 4))));
  const long long bits = number(28, 2);
  const std::uint32_t compression = number(30, 4);
  if (compression != 0 && compression != 3) return false;  // run-length or embedded: Qt's reader
  if (width <= 0 || height <= 0 || bits == 0) return false;
  const long long rowBytes = (width * bits + 31) / 32 * 4;
  return offset + rowBytes * height > data.size();
}

// Plain PBM ("P1"), whose digits need no space between them; Qt's reader wants it.
std::optional<convert::GreyImage> plainPbm(const QByteArray& data) {
  if (!data.startsWith("P1")) return std::nullopt;
  qsizetype at = 2;
  const auto skipSpace = [&data, &at] {
    while (at < data.size()) {
      if (data[at] == '#') {
        while (at < data.size() && data[at] != '\n') ++at;
      } else if (QChar::isSpace(static_cast<uchar>(data[at]))) {
        ++at;
      } else {
        break;
      }
    }
  };
  const auto number = [&]() -> long long {
    skipSpace();
    long long value = -1;
    while (at < data.size() && data[at] >= '0' && data[at] <= '9' && value < kMaxPixels) {
      value = std::max(0LL, value) * 10 + (data[at++] - '0');
    }
    return value;
  };
  const long long width = number();
  const long long height = number();
  if (width <= 0 || height <= 0 || width * height > kMaxPixels) return std::nullopt;
  // A digit a pixel at least: a header alone does not get its picture's memory.
  if (data.size() - at < width * height) return std::nullopt;
  convert::GreyImage grey(static_cast<int>(width), static_cast<int>(height));
  for (std::uint8_t& pixel : grey.pixels) {
    skipSpace();
    if (at >= data.size() || (data[at] != '0' && data[at] != '1')) return std::nullopt;
    pixel = data[at++] == '1' ? 0 : 255;
  }
  return grey;
}

// The size of display memory, 128 x 64: a picture of it is taken as laid out for it.
bool memorySized(long long width, long long height) {
  return width == convert::kFrameWidth && height == convert::kFrameHeight;
}

Loaded tooLarge(const QString& name, long long width, long long height, long long maxPixels) {
  return Loaded{
      {},
      Failure{name, QCoreApplication::translate(
                        "files", "picture too large: %1 x %2 pixels (at most %3 megapixels)")
                        .arg(width)
                        .arg(height)
                        .arg(maxPixels / 1'000'000)}};
}

Loaded tooManyFrames(const QString& name) {
  return Loaded{{},
                Failure{name, QCoreApplication::translate("files", "too many frames (at most %1)")
                                  .arg(kMaxFrames)}};
}

// Text needs a font database, which only a process with a window has; Qt's
// SVG reader without one ends the program.
bool canDrawText() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

enum class SvgText { none, some, unreadable };

// Whether an SVG document (gzip-compressed for .svgz) has an element that draws
// text, read as Qt's SVG reader reads it: with the same XML reader, prefixes
// not resolved. Where the document breaks off, Qt's reader stops too.
SvgText svgText(const QByteArray& data) {
  QXmlStreamReader xml;
  xml.setNamespaceProcessing(false);
  // true when the document has been read as far as it goes.
  const auto scan = [&xml](bool& text) {
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      const QStringView name = xml.qualifiedName();
      const QStringView local = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
      for (const char* const drawsText : {"text", "textArea", "tspan", "textPath", "tref"}) {
        if (local.compare(QLatin1String(drawsText), Qt::CaseInsensitive) == 0) {
          text = true;
          return true;
        }
      }
    }
    return xml.error() != QXmlStreamReader::PrematureEndOfDocumentError;
  };
  bool text = false;
  if (!data.startsWith("\x1F\x8B")) {
    xml.addData(data);
    scan(text);
    return text ? SvgText::some : SvgText::none;
  }
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return SvgText::unreadable;
  stream.next_in = reinterpret_cast<const Bytef*>(data.constData());
  stream.avail_in = static_cast<uInt>(data.size());
  std::array<char, std::size_t{64} * 1024> piece{};
  qint64 total = 0;
  SvgText result = SvgText::none;
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(piece.data());
    stream.avail_out = static_cast<uInt>(piece.size());
    const int status = inflate(&stream, Z_NO_FLUSH);
    const auto produced = static_cast<qsizetype>(piece.size() - stream.avail_out);
    total += produced;
    if (total > kMaxPictureFileBytes) {
      result = SvgText::unreadable;  // as large as no picture file may be
      break;
    }
    xml.addData(QByteArray(piece.data(), produced));
    if (scan(text)) break;
    if (status != Z_OK || (produced == 0 && stream.avail_in == 0)) break;
  }
  inflateEnd(&stream);
  return text ? SvgText::some : result;
}

Loaded decodeGifFrames(const QByteArray& data, const QString& name,
                       const ConversionOptions& options) {
  Loaded loaded;
  // Each screen converted as it comes, redone only where it changed.
  convert::FrameSequence sequence(options);
  GifLimits limits;
  limits.maxPixels = kMaxPixels;
  limits.maxFrames = kMaxFrames;
  // A screen far larger than the display is composed reduced, as a JPEG is
  // decoded reduced; smaller ones, most GIFs, keep every pixel.
  limits.reduceAbove = 4'000'000;
  limits.reduction = [](int width, int height) { return decodingReduction(QSize(width, height)); };
  const GifOutcome outcome = decodeGif(
      data, limits,
      [&](const convert::GreyImage& screen, const convert::Area& changed, int delayMs) {
        loaded.frames.push_back({sequence.next(screen, changed), delayMs});
      });
  if (outcome.problem == GifProblem::TooLarge)
    return tooLarge(name, outcome.width, outcome.height, kMaxPixels);
  if (outcome.problem == GifProblem::TooManyFrames) return tooManyFrames(name);
  if (outcome.problem != GifProblem::None) return {{}, failure(name, kPictureDamaged)};
  loaded.laidOutAsMemory = memorySized(outcome.width, outcome.height);
  return loaded;
}

// The input that gives `first` and then what `rest` gives; nothing more when
// there is no rest.
JpegInput startingWith(std::span<const std::uint8_t> first, JpegInput rest = {}) {
  return [first, rest = std::move(rest), given = false]() mutable {
    if (given) return rest ? rest() : std::span<const std::uint8_t>{};
    given = true;
    return first;
  };
}

// A JPEG decoded by libjpeg here; nullopt when it is one for Qt's reader.
std::optional<Loaded> decodeJpegFrame(const JpegInput& input, const QString& name,
                                      const ConversionOptions& options) {
  const JpegOutcome outcome = decodeJpeg(input, kMaxReducedPixels, [](int width, int height) {
    return decodingReduction(QSize(width, height));
  });
  switch (outcome.problem) {
    case JpegProblem::Unsupported:
      return std::nullopt;
    case JpegProblem::TooLarge:
      return tooLarge(name, outcome.width, outcome.height, outcome.limit);
    case JpegProblem::Damaged:
      return Loaded{{}, failure(name, kPictureDamaged)};
    case JpegProblem::None:
      break;
  }
  return Loaded{
      {Frame{convert::convertPicture(outcome.picture, options), convert::kDefaultDelayMs}},
      {},
      memorySized(outcome.picture.width, outcome.picture.height)};
}

// A PNG decoded by libpng, row by row into a reduced picture.
Loaded decodePngFrame(const PngInput& input, const QString& name,
                      const ConversionOptions& options) {
  const PngOutcome outcome = decodePng(input, kMaxReducedPixels, [](int width, int height) {
    return decodingReduction(QSize(width, height));
  });
  switch (outcome.problem) {
    case PngProblem::TooLarge:
      return tooLarge(name, outcome.width, outcome.height, kMaxReducedPixels);
    case PngProblem::Damaged:
      return Loaded{{}, failure(name, kPictureDamaged)};
    case PngProblem::None:
      break;
  }
  return Loaded{
      {Frame{convert::convertPicture(outcome.picture, options), convert::kDefaultDelayMs}},
      {},
      memorySized(outcome.width, outcome.height)};
}

// A JPEG or PNG file read in pieces as its decoder asks for them; nullopt
// when the file is neither, a JPEG for Qt's reader, larger than the limit or
// cannot be opened (the whole file is then read, or refused with the reason why).
std::optional<Loaded> streamPicture(const QString& path, const ConversionOptions& options) {
  RegularFile file(path);
  if (file.error() || file.size() > kMaxPictureFileBytes) return std::nullopt;
  constexpr qint64 kPiece = qint64{64} * 1024;
  std::vector<std::uint8_t> buffer(kPiece);
  qint64 total = 0;
  bool failed = false;
  bool grown = false;  // past the limit since it was opened
  const auto next = [&]() -> std::span<const std::uint8_t> {
    if (failed || grown) return {};
    const qint64 n = file.read(reinterpret_cast<char*>(buffer.data()), kPiece);
    failed = n < 0;
    total += std::max<qint64>(n, 0);
    grown = total > kMaxPictureFileBytes;
    if (failed || grown) return {};
    return {buffer.data(), static_cast<std::size_t>(n)};
  };
  const std::span<const std::uint8_t> first = next();
  if (failed) return std::nullopt;
  std::optional<Loaded> loaded;
  if (looksLikeJpeg(first)) {
    loaded = decodeJpegFrame(startingWith(first, next), path, options);
  } else if (looksLikePng(first)) {
    loaded = decodePngFrame(startingWith(first, next), path, options);
  } else {
    return std::nullopt;
  }
  if (failed) return Loaded{{}, Failure{path, file.error()->reason}};
  if (grown) return Loaded{{}, Failure{path, tooLargeReason(kMaxPictureFileBytes)}};
  return loaded;
}

Loaded decodePicture(const QByteArray& data, const QString& name, const ConversionOptions& options,
                     bool lcdWhenUnknown) {
  if (looksLikeGif(data)) return decodeGifFrames(data, name, options);
  if (looksLikeJpeg(spanOf(data))) {
    if (std::optional<Loaded> loaded = decodeJpegFrame(startingWith(spanOf(data)), name, options))
      return *loaded;
  }
  if (looksLikePng(spanOf(data))) return decodePngFrame(startingWith(spanOf(data)), name, options);
  if (const auto pbm = plainPbm(data)) {
    return {{Frame{convert::convertPicture(*pbm, options), convert::kDefaultDelayMs}},
            {},
            memorySized(pbm->width, pbm->height)};
  }
  Loaded loaded;
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  // On a device, the format comes from the content: for JPEG and PNG known
  // here, so that Qt loads neither every plugin nor asks each.
  const QByteArray known = formatByContent(data);
  QImageReader reader(&buffer, known);
  if (!known.isEmpty()) reader.setAutoDetectImageFormat(false);
  reader.setAutoTransform(true);
  if (!reader.canRead()) {
    if (lcdWhenUnknown && static_cast<std::size_t>(data.size()) % convert::kFrameSize == 0)
      return fromReadResult(convert::readLcd(viewOf(data)), name, options);
    // Qt cannot tell every TGA file by its content, so its name says it.
    loaded.failure = failure(name, isTgaName(name) ? kTgaUnsupported : kNotAPicture);
    return loaded;
  }
  const QByteArray format = reader.format();
  // Qt's TGA reader takes only some uncompressed files, and not those that
  // ImageMagick and Pillow write by default.
  const char* const unreadable = format == "tga" || isTgaName(name) ? kTgaUnsupported : kPictureDamaged;
  if ((format == "svg" || format == "svgz") && !canDrawText()) {
    switch (svgText(data)) {
      case SvgText::none:
        break;
      case SvgText::some:
        loaded.failure = failure(name, QT_TRANSLATE_NOOP("files",
                                                         "text in SVG pictures is not supported "
                                                         "(convert the text to paths)"));
        return loaded;
      case SvgText::unreadable:
        loaded.failure = failure(name, kPictureDamaged);
        return loaded;
    }
  }
  // Asked before the size: Qt's TIFF reader counts its pages only when asked first.
  const int count = std::max(1, reader.imageCount());
  if (count > kMaxFrames) return tooManyFrames(name);
  if (format != "jpeg" && reader.supportsOption(QImageIOHandler::ScaledSize)) {
    // Readers that draw (SVG) or decode (WebP) straight to a smaller size:
    // no larger than the conversion can use, four pixels a placed one.
    const QSize declared = reader.size();
    const QSize bound(convert::kVisibleWidth * 4, convert::kFrameHeight * 4);
    if (declared.isValid() && (declared.width() > bound.width() || declared.height() > bound.height()))
      reader.setScaledSize(declared.scaled(bound, Qt::KeepAspectRatio));
  }
  // JPEG decodes straight to a smaller size (in the frequency domain); other
  // formats are decoded whole, up to kMaxPixels.
  const QSize size = reader.size();
  const bool reducible = format == "jpeg" && reader.supportsOption(QImageIOHandler::ScaledSize);
  const long long pixels = static_cast<long long>(size.width()) * size.height();
  const long long maxPixels =
      reducible ? kMaxReducedPixels
                : std::min(kMaxPixels, std::max(kMaxPixelsOfAnyFile,
                                                static_cast<long long>(data.size()) * kPixelsPerFileByte));
  const bool drawn = format == "svg" || format == "svgz";  // at the size set above
  if (size.isValid() && pixels > maxPixels && !drawn) {
    return tooLarge(name, size.width(), size.height(), maxPixels);
  }
  if (format == "bmp" && bmpCutShort(data)) {
    loaded.failure = failure(name, kPictureDamaged);
    return loaded;
  }
  if (reducible && size.isValid()) {
    const int factor = decodingReduction(size);
    if (factor > 1) {
      reader.setScaledSize(
          QSize((size.width() + factor - 1) / factor, (size.height() + factor - 1) / factor));
      // Below 50, Qt's JPEG reader lets libjpeg reduce in the frequency domain
      // instead of decoding every pixel and scaling the rows; the area
      // averaging that follows hides the difference.
      reader.setQuality(49);
    }
  }
  // Room for the largest picture allowed, as 32-bit pixels, and some to spare
  // (a limit for every reader of the process).
  QImageReader::setAllocationLimit(static_cast<int>(kMaxPixels * 4 / (1024LL * 1024)) + 64);
  if (format == "jpeg" && !jpegComplete(data)) {
    loaded.failure = failure(name, kPictureDamaged);
    return loaded;
  }
  // A multi-image file is read image by image (TIFF pages too); single-image
  // formats report a count of 1.
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      const QSize page = reader.size();
      if (page.isValid() && static_cast<long long>(page.width()) * page.height() > maxPixels)
        return tooLarge(name, page.width(), page.height(), maxPixels);
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
      loaded.frames.clear();
      loaded.failure = failure(name, unreadable);
      return loaded;
    }
    if (i == 0) loaded.laidOutAsMemory = memorySized(image.width(), image.height());
    Frame frame;
    frame.bytes = convert::convertPicture(greyImage(image), options);
    const int delay = reader.nextImageDelay();  // after read(): this image's
    frame.delayMs = delay > 0 ? delay : convert::kDefaultDelayMs;
    loaded.frames.push_back(frame);
    if (i + 1 < count && !reader.jumpToNextImage()) break;
  }
  return loaded;
}

std::string identifierFor(const QString& path, const ConversionOptions& options) {
  const QString stem = options.name.empty() ? QFileInfo(path).completeBaseName()
                                            : QString::fromStdString(options.name);
  return convert::cIdentifier(stem.toStdString());
}

// Frame 1 of 12 -> "001"; at least three digits.
QString frameNumber(std::size_t number, std::size_t count) {
  const int digits = std::max(3, static_cast<int>(QString::number(count).size()));
  return QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0'));
}

// name.png -> name-001.png, name-002.png, ...
QString numberedPath(const QString& path, std::size_t number, std::size_t count) {
  const QFileInfo info(path);
  QString name = info.completeBaseName() + QStringLiteral("-") + frameNumber(number, count);
  if (!info.suffix().isEmpty()) name += QStringLiteral(".") + info.suffix();
  const QString directory = info.path();
  return directory == QStringLiteral(".") && !path.startsWith(QStringLiteral("./"))
             ? name
             : directory + QStringLiteral("/") + name;
}

QByteArray pngData(const FrameBytes& bytes, bool visibleOnly) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  writer.write(frameImage(bytes, visibleOnly));
  return data;
}

// The contents of the file at path: all frames, or the one frame of a format
// that holds one.
using Encoder = QByteArray (*)(std::span<const Frame> frames, const QString& path,
                               const ConversionOptions& options);

// One row per output format: everything that differs between them.
struct OutputFormatRow {
  OutputFormat format;
  std::array<const char*, 2> extensions;  // lower case, without the dot; the second may be null
  const char* filterCaption;              // the file dialog's name for it, to be translated
  bool oneFramePerFile;  // several frames: name-001.png, name-002.png, ...
  Encoder encode;
};

constexpr OutputFormatRow kOutputFormats[] = {
    {OutputFormat::Png, {"png", nullptr}, QT_TRANSLATE_NOOP("files", "PNG picture"), true,
     [](std::span<const Frame> frames, const QString&, const ConversionOptions& options) {
       return pngData(frames.front().bytes, options.visibleOnly);
     }},
    {OutputFormat::Pbm, {"pbm", nullptr}, QT_TRANSLATE_NOOP("files", "PBM picture"), true,
     [](std::span<const Frame> frames, const QString&, const ConversionOptions& options) {
       return bytesOf(convert::pbmData(frames.front().bytes, options.visibleOnly));
     }},
    {OutputFormat::Xbm, {"xbm", nullptr}, QT_TRANSLATE_NOOP("files", "XBM picture"), true,
     [](std::span<const Frame> frames, const QString& path, const ConversionOptions& options) {
       return bytesOf(convert::xbmData(frames.front().bytes, options.visibleOnly,
                                       identifierFor(path, options)));
     }},
    {OutputFormat::Lcd, {"lcd", nullptr}, QT_TRANSLATE_NOOP("files", "LCD raw data"), false,
     [](std::span<const Frame> frames, const QString&, const ConversionOptions&) {
       return bytesOf(convert::lcdData(frames));
     }},
    {OutputFormat::CSource, {"h", "c"}, QT_TRANSLATE_NOOP("files", "C source"), false,
     [](std::span<const Frame> frames, const QString& path, const ConversionOptions& options) {
       return bytesOf(convert::cSourceData(frames, identifierFor(path, options),
                                           suffixOf(path) == QStringLiteral("h")));
     }},
};

// Row i is the format numbered i, and each format has its row.
constexpr bool oneRowPerFormatInOrder() {
  std::size_t index = 0;
  for (const OutputFormatRow& row : kOutputFormats)
    if (static_cast<std::size_t>(row.format) != index++) return false;
  return index == static_cast<std::size_t>(OutputFormat::CSource) + 1;
}
static_assert(oneRowPerFormatInOrder(), "kOutputFormats: one row per OutputFormat, in its order");

const OutputFormatRow& rowOf(OutputFormat format) {
  return kOutputFormats[static_cast<std::size_t>(format)];
}

// A row's extensions, each after `prefix`: "png", ".png" or "*.png".
QStringList extensionsOf(const OutputFormatRow& row, const QString& prefix = {}) {
  QStringList extensions;
  for (const char* extension : row.extensions)
    if (extension != nullptr) extensions << prefix + QLatin1String(extension);
  return extensions;
}

}  // namespace

InputKind inputKindFor(const QString& path) {
  const QString suffix = suffixOf(path);
  if (suffix == QStringLiteral("lcd")) return InputKind::Lcd;
  if (suffix == QStringLiteral("h") || suffix == QStringLiteral("c")) return InputKind::CSource;
  return InputKind::Picture;
}

std::optional<OutputFormat> outputFormatFor(const QString& path) {
  const QString suffix = suffixOf(path);
  for (const OutputFormatRow& row : kOutputFormats)
    if (extensionsOf(row).contains(suffix)) return row.format;
  return std::nullopt;
}

QStringList outputExtensions() {
  QStringList extensions;
  for (const OutputFormatRow& row : kOutputFormats)
    extensions << extensionsOf(row, QStringLiteral("."));
  return extensions;
}

Loaded loadFrames(const QString& path, const ConversionOptions& options) {
  if (inputKindFor(path) == InputKind::Picture) {
    if (std::optional<Loaded> streamed = streamPicture(path, options)) return std::move(*streamed);
  }
  // Regular files only: a pipe without a writer would hang, and a device such
  // as /dev/zero would never end.
  const LoadResult read = readWholeFile(path, kMaxPictureFileBytes);
  if (read.error) return Loaded{{}, read.error};
  return decodeFrames(read.bytes, inputKindFor(path), path, options);
}

Loaded decodeFrames(const QByteArray& data, InputKind kind, const QString& name,
                    const ConversionOptions& options) {
  if (data.isEmpty()) {
    return Loaded{{}, Failure{name, describe(convert::ReadError{convert::ReadProblem::emptyFile})}};
  }
  switch (kind) {
    case InputKind::Lcd:
      return fromReadResult(convert::readLcd(viewOf(data)), name, options);
    case InputKind::CSource:
      return fromReadResult(convert::readCSource(viewOf(data)), name, options);
    case InputKind::Picture:
    case InputKind::PictureOrLcd:
      break;
  }
  return decodePicture(data, name, options, kind == InputKind::PictureOrLcd);
}

namespace {

// Luminance of a premultiplied (or opaque) pixel over white: each channel
// becomes c + (255 - alpha). Plain 32-bit arithmetic on the packed pixel.
std::uint8_t overWhite(QRgb pixel) {
  const std::uint32_t luma = 77 * ((pixel >> 16) & 0xFF) + 150 * ((pixel >> 8) & 0xFF) +
                             29 * (pixel & 0xFF) + 256 * (255 - (pixel >> 24));  // 256 x luminance
  return static_cast<std::uint8_t>((luma + 128) >> 8);
}

}  // namespace

convert::GreyImage greyImage(const QImage& image) {
  // 32-bit pictures, what PNG and JPEG mostly decode to, are read as they are.
  const bool direct = image.format() == QImage::Format_RGB32 ||
                      image.format() == QImage::Format_ARGB32 ||
                      image.format() == QImage::Format_ARGB32_Premultiplied;
  const QImage argb = direct ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const bool premultiplied = argb.format() != QImage::Format_ARGB32;
  const int width = argb.width();
  const int height = argb.height();
  convert::GreyImage grey(width, height);
  std::uint8_t* out = grey.pixels.data();
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    // Over white each channel becomes c * alpha / 255 + (255 - alpha); in a
    // premultiplied (or opaque) pixel c already holds the first term.
    std::uint8_t* row = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    if (premultiplied) {
      // In blocks of a fixed size copied out first, so that the compiler can
      // work on a block at once even at -O2.
      constexpr int kBlock = 16;
      int x = 0;
      for (; x + kBlock <= width; x += kBlock) {
        std::array<QRgb, kBlock> pixels{};
        std::array<std::uint8_t, kBlock> lumas{};
        std::memcpy(pixels.data(), line + x, sizeof pixels);
        for (std::size_t k = 0; k < pixels.size(); ++k) lumas[k] = overWhite(pixels[k]);
        std::memcpy(row + x, lumas.data(), sizeof lumas);
      }
      for (; x < width; ++x) row[x] = overWhite(line[x]);
    } else {
      for (int x = 0; x < width; ++x) {
        const QRgb p = line[x];
        const int alpha = qAlpha(p);
        const int luma = (77 * qRed(p) + 150 * qGreen(p) + 29 * qBlue(p)) * alpha / 255;
        row[x] = static_cast<std::uint8_t>((luma + 256 * (255 - alpha) + 128) >> 8);
      }
    }
  }
  return grey;
}

QImage frameImage(const FrameBytes& bytes, bool visibleOnly) {
  const int width = visibleOnly ? convert::kVisibleWidth : convert::kFrameWidth;
  QImage image(width, convert::kFrameHeight, QImage::Format_Mono);
  image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  for (int y = 0; y < convert::kFrameHeight; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, convert::isLit(bytes, x, y) ? 1U : 0U);
  }
  return image;
}

std::vector<OutputFile> encodeFrames(const QString& path, OutputFormat format,
                                     const std::vector<Frame>& frames,
                                     const ConversionOptions& options) {
  std::vector<Frame> written = frames;
  if (options.visibleOnly) {
    ConversionOptions clearOnly;
    clearOnly.visibleOnly = true;
    for (Frame& frame : written) convert::applyToBits(frame.bytes, clearOnly);
  }
  const OutputFormatRow& row = rowOf(format);
  if (!row.oneFramePerFile) return {{path, row.encode(written, path, options)}};
  std::vector<OutputFile> files;
  for (std::size_t i = 0; i < written.size(); ++i) {
    OutputFile file;
    file.path = written.size() == 1 ? path : numberedPath(path, i + 1, written.size());
    ConversionOptions named = options;
    if (written.size() > 1 && !options.name.empty()) {
      // Each file's own name, as the file names are: logo_001, logo_002, ...
      named.name = options.name + "_" + frameNumber(i + 1, written.size()).toStdString();
    }
    file.bytes = row.encode(std::span(&written[i], 1), file.path, named);
    files.push_back(std::move(file));
  }
  return files;
}

std::optional<Failure> writeFiles(const std::vector<OutputFile>& files) {
  return writeFilesAtomically(files);
}

std::optional<Failure> saveFrames(const QString& path, const std::vector<Frame>& frames,
                                  const ConversionOptions& options) {
  const std::optional<OutputFormat> format = outputFormatFor(path);
  if (!format) {
    QStringList extensions = outputExtensions();
    const QString last = extensions.takeLast();
    return Failure{path, QCoreApplication::translate("files", "unknown output format (use %1 or %2)")
                             .arg(extensions.join(QStringLiteral(", ")), last)};
  }
  return writeFiles(encodeFrames(path, *format, frames, options));
}

std::optional<Failure> exportFrame(const QString& path, const FrameBytes& bytes,
                                   const ConversionOptions& options) {
  Frame frame;
  frame.bytes = bytes;
  return saveFrames(path, {frame}, options);
}

QStringList saveFilters() {
  QStringList filters;
  for (const OutputFormatRow& row : kOutputFormats) {
    filters << QCoreApplication::translate("files", row.filterCaption) + QStringLiteral(" (") +
                   extensionsOf(row, QStringLiteral("*.")).join(QLatin1Char(' ')) +
                   QLatin1Char(')');
  }
  return filters;
}

QStringList openFilters() {
  QStringList patterns;
  for (const QByteArray& format : QImageReader::supportedImageFormats()) {
    patterns << QStringLiteral("*.") + QString::fromLatin1(format);
  }
  patterns << QStringLiteral("*.lcd") << QStringLiteral("*.h") << QStringLiteral("*.c");
  return {QCoreApplication::translate("files", "Pictures and display data") +
              QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'),
          QCoreApplication::translate("files", "All files") + QStringLiteral(" (*)")};
}

QString describe(const convert::ReadError& error) {
  const QString token = QString::fromStdString(error.token);
  switch (error.problem) {
    case convert::ReadProblem::emptyFile:
      return QCoreApplication::translate("files", "file is empty");
    case convert::ReadProblem::lcdSize:
      return QCoreApplication::translate(
                 "files", "size %1 bytes is not a multiple of 1024 (1024 bytes a picture)")
          .arg(error.count);
    case convert::ReadProblem::noNumberList:
      return QCoreApplication::translate("files", "no number list \"= { ... }\" found");
    case convert::ReadProblem::openNumberList:
      return QCoreApplication::translate("files", "number list \"{ ... }\" not closed");
    case convert::ReadProblem::numberCount:
      return QCoreApplication::translate(
                 "files", "%1 numbers in the first number list, expected 1024 a picture")
          .arg(error.count);
    case convert::ReadProblem::valueOutOfRange:
      return QCoreApplication::translate("files", "value %1 in the number list is not in 0..%2")
          .arg(token)
          .arg(error.count);
    case convert::ReadProblem::unexpectedToken:
      return QCoreApplication::translate("files", "unexpected \"%1\" in the number list")
          .arg(token);
    case convert::ReadProblem::delayCount:
      return QCoreApplication::translate("files", "%1 delays for %2 pictures")
          .arg(error.count)
          .arg(error.frames);
  }
  return {};
}

}  // namespace dogs::picture
