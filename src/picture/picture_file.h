#pragma once
// Picture files for the conversion, through QtGui.
//
// Reading: .lcd and .h/.c are chosen by extension; every other file is decoded
// by content, whatever its extension says: JPEG with libjpeg (jpeg_file.h, a
// file read piece by piece), GIF with giflib (gif_file.h), the rest with
// QImageReader (PNG, BMP, PBM/PGM/PPM, XBM, XPM, CMYK JPEG and whatever image
// plugins are installed, such as TIFF, WebP, TGA). Every image of a multi-image file becomes a frame: an
// animated GIF's frames with their own delays, 100 ms where none or 0 is given.
//
// Writing: the format follows the output's extension. .lcd and .h/.c hold all
// frames in one file; .png, .pbm and .xbm hold one, so several frames go to
// name-001.png, name-002.png, ... Files are written atomically (QSaveFile): a
// failure leaves no partial file and an older file as it was, and nothing is
// written before every file's contents are ready.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "convert/conversion.h"
#include "convert/frame.h"
#include "convert/grey_image.h"
#include "convert/messages.h"
#include "files/file_layer.h"

namespace dogs::picture {

using convert::ConversionOptions;
using convert::Frame;
using convert::FrameBytes;

// PictureOrLcd is for contents without a name (a pipe): a picture, else display
// bits when no picture reader knows it and its size is whole frames.
enum class InputKind { Picture, Lcd, CSource, PictureOrLcd };
InputKind inputKindFor(const QString& path);  // .lcd, .h, .c (any case); all else: Picture

// What each format is (its extensions, how it holds several frames, its
// writer) is one table in picture_file.cpp; everything below reads it.
enum class OutputFormat { Png, Pbm, Xbm, Lcd, CSource };  // CSource last: the table's size
std::optional<OutputFormat> outputFormatFor(const QString& path);  // none for other extensions
// Every output extension with its dot, in the table's order: ".png", ".pbm", ...
QStringList outputExtensions();

// What went wrong with which file: the file layer's error, for reading,
// decoding and writing alike.
using Failure = FileError;

// The largest picture file read, and the most pixels a picture may have.
inline constexpr qint64 kMaxPictureFileBytes = qint64{256} * 1024 * 1024;
// Formats decoded whole (BMP, GIF, TIFF, WebP, ...) up to this many pixels;
// JPEG and PNG, decoded straight to at most an eighth of each side, up to the
// second number.
inline constexpr long long kMaxPixels = 100'000'000;
inline constexpr long long kMaxReducedPixels = 1'000'000'000;
// A format decoded whole past this many pixels needs a file of at least a byte
// for every kPixelsPerFileByte of them: a few hundred bytes of a compressed
// format can declare a picture of gigabytes (pictures really stored at that
// size are far larger files).
inline constexpr long long kMaxPixelsOfAnyFile = 16'000'000;
inline constexpr long long kPixelsPerFileByte = 1'000;
// The most frames a file may give: each takes 1 KiB once converted.
inline constexpr int kMaxFrames = 10'000;

// A problem of display bits read from .lcd or C source, in the user's language.
QString describe(const convert::ReadError& error);

struct Loaded {
  std::vector<Frame> frames;
  std::optional<Failure> failure;
  // The frames are display memory as their author laid it out: display bits
  // (.lcd, C source) or a picture of exactly 128 x 64, the size this program
  // writes. Not so a picture of any other size, where lit pixels in columns
  // 102..127, which the module does not show, are likely a surprise.
  bool laidOutAsMemory = true;
  bool ok() const { return !failure.has_value(); }
};

// Reads a file and converts each of its frames with the options. Display bits
// (.lcd, C source) take only invert and visible-only.
Loaded loadFrames(const QString& path, const ConversionOptions& options = {});
// The same for contents already read; `name` appears in the failure.
Loaded decodeFrames(const QByteArray& data, InputKind kind, const QString& name,
                    const ConversionOptions& options = {});

// Luminance of each pixel, transparency composed onto white.
convert::GreyImage greyImage(const QImage& image);
// 128 x 64 (102 x 64 visible-only), 1 bit per pixel: lit black, unlit white.
QImage frameImage(const FrameBytes& bytes, bool visibleOnly);

using OutputFile = FileContents;
// The files, and their contents, that hold the frames in `format` at `path`.
// The writers use visible-only (columns 102..127 cleared; pictures 102 wide)
// and the name (C identifier; empty: from each file's name).
std::vector<OutputFile> encodeFrames(const QString& path, OutputFormat format,
                                     const std::vector<Frame>& frames,
                                     const ConversionOptions& options);
std::optional<Failure> writeFiles(const std::vector<OutputFile>& files);

// encodeFrames and writeFiles, the format from the extension.
std::optional<Failure> saveFrames(const QString& path, const std::vector<Frame>& frames,
                                  const ConversionOptions& options = {});
// For the window: one frame, e.g. the editor's image, to any output format.
std::optional<Failure> exportFrame(const QString& path, const FrameBytes& bytes,
                                   const ConversionOptions& options = {});

// File dialog filters, German captions: one per output format for saving;
// for opening, every readable kind together, then all files.
QStringList saveFilters();
QStringList openFilters();

}  // namespace dogs::picture
