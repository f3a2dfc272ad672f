/*
 * Turns conversion options into a ConversionOptions value, and an input name into frames. A
 * command adds the set's options to its parser, parses, and then calls read(), which checks the
 * values and stops at the first bad one. The result goes to loadInput(), which decodes a file or
 * standard input and reports trouble as a Failure in what it returns instead of printing it. The
 * loaded frames can then go to noticeHiddenColumns(), which only informs and changes neither the
 * frames nor an exit status.
 */
#include "cli/conversion_options.h"

#include <QCoreApplication>
#include <algorithm>
#include <new>

#include "cli/help.h"
#include "cli/muted_standard_error.h"
#include "cli/numbers.h"

namespace dogs::cli {

// The defaults "128" and "none" belong to the options themselves, so parser.value() yields them
// when the user gives nothing. name_ is built for both outputs, but options() offers it for files
// alone.
ConversionOptionSet::ConversionOptionSet(Output output)
    : threshold_(
          QStringLiteral("threshold"),
          QCoreApplication::translate(
              "cli",
              "conversion: luminance 0..255 below which a pixel is lit, or auto for the level "
              "that best splits each picture's tones (Otsu's method; default 128)"),
          QStringLiteral("N"), QStringLiteral("128")),
      dither_(QStringLiteral("dither"),
              QCoreApplication::translate("cli",
                                          "conversion: none, floyd-steinberg, atkinson, bayer4 or "
                                          "bayer8 instead of the plain threshold (default none)"),
              QStringLiteral("MODE"), QStringLiteral("none")),
      invert_(QStringLiteral("invert"),
              QCoreApplication::translate(
                  "cli", "conversion: light the light parts instead of the dark ones")),
      visible_(QStringLiteral("visible"),
               output == Output::Files
                   ? QCoreApplication::translate("cli",
                                                 "conversion: columns 102..127, which the module "
                                                 "does not show, stay unlit; PNG, PBM and XBM "
                                                 "output is 102 x 64")
                   : QCoreApplication::translate("cli",
                                                 "conversion: columns 102..127, which the module "
                                                 "does not show, stay unlit")),
      fit_(QStringLiteral("fit"),
           QCoreApplication::translate("cli",
                                       "conversion: scale every picture, small ones too, to "
                                       "fill the visible 102 x 64, keeping its aspect ratio")),
      name_(QStringLiteral("name"),
            QCoreApplication::translate("cli",
                                        "C identifier for .h, .c and .xbm output (default: from "
                                        "the output file's name)"),
            QStringLiteral("NAME")),
      output_(output) {}

QList<QCommandLineOption> ConversionOptionSet::options() const {
  QList<QCommandLineOption> list{threshold_, dither_, invert_, visible_, fit_};
  // Left out for the display, --name is an unknown option to the parser there. read() has to make
  // the same distinction.
  if (output_ == Output::Files) list.append(name_);
  return list;
}

void ConversionOptionSet::addTo(QCommandLineParser& parser) const { parser.addOptions(options()); }

std::optional<convert::ConversionOptions> ConversionOptionSet::read(
    const QCommandLineParser& parser, QString& error) const {
  convert::ConversionOptions options;
  // The comparison is exact: "Auto" goes on to the number check. With auto, options.threshold
  // keeps its initial value.
  if (parser.value(threshold_) == QStringLiteral("auto")) {
    options.autoThreshold = true;
  } else {
    const auto threshold = readWholeNumber(parser, threshold_, 0, 255, error);
    if (!threshold) return std::nullopt;
    options.threshold = static_cast<int>(*threshold);
  }
  const QString dither = parser.value(dither_);
  const std::optional<convert::Dither> mode = convert::ditherFromName(dither.toStdString());
  if (!mode) {
    error =
        QCoreApplication::translate(
            "cli",
            "--dither %1: unknown method (use none, floyd-steinberg, atkinson, bayer4 or bayer8)")
            .arg(dither);
    return std::nullopt;
  }
  options.dither = *mode;
  options.invert = parser.isSet(invert_);
  options.visibleOnly = parser.isSet(visible_);
  options.fit = parser.isSet(fit_);
  // Qt warns when a parser is asked for an option it was never given, so the condition matches the
  // one in options(). Without --name the string is empty.
  if (output_ == Output::Files) options.name = parser.value(name_).toStdString();
  return options;
}

picture::Loaded loadInput(const QString& input, const convert::ConversionOptions& options,
                          Console& console) {
  const MutedStandardError muted;
  try {
    // Only the bare "-" means standard input; a file of that name has to be given as "./-".
    if (input != QStringLiteral("-")) return picture::loadFrames(input, options);
    // The failure is asked for twice. A closed standard input is known beforehand and is not read
    // at all; a failed read shows only after readIn(), and then the partial data is dropped. The
    // extra byte tells a full input from an oversized one: with a limit of 10, readIn(11) returns
    // 10 bytes for an input that just fits and 11 for a longer one.
    const QByteArray data = console.inputFailure().isEmpty()
                                ? console.readIn(picture::kMaxPictureFileBytes + 1)
                                : QByteArray();
    if (const QString failure = console.inputFailure(); !failure.isEmpty())
      return {{}, picture::Failure{input, failure}};
    if (data.size() > picture::kMaxPictureFileBytes) {
      return {{}, picture::Failure{input, tooLargeReason(picture::kMaxPictureFileBytes)}};
    }
    // A pipe has no extension: display bits are known by their size.
    return picture::decodeFrames(data, picture::InputKind::PictureOrLcd, input, options);
  } catch (const std::bad_alloc&) {
    // Covers reading as well as decoding. The try block's buffers are released before this runs,
    // which leaves room to build the message.
    return {{}, picture::Failure{input, QCoreApplication::translate("cli", "not enough memory")}};
  }
}

void noticeHiddenColumns(const QString& input, const picture::Loaded& loaded, Console& console) {
  if (loaded.laidOutAsMemory) return;
  // The search stops at the first frame with hidden lit pixels, so a GIF with three such frames
  // still gets a single notice.
  const bool hidden = std::any_of(loaded.frames.begin(), loaded.frames.end(),
                                  [](const picture::Frame& frame) {
                                    return convert::litBeyondVisible(frame.bytes);
                                  });
  if (!hidden) return;
  console.error(input + QStringLiteral(": ") +
                QCoreApplication::translate(
                    "cli",
                    "notice: lit pixels in columns 102..127, which the module does not show "
                    "(--fit scales the picture into the visible 102 x 64, --visible leaves "
                    "those columns unlit)"));
}

}  // namespace dogs::cli
