#pragma once
// The conversion options on the command line, for every command that turns a
// picture into display bits (convert, and send):
//   --threshold N   0..255, default 128, or auto (Otsu's method)
//   --dither MODE   none, floyd-steinberg, atkinson, bayer4, bayer8
//   --invert  --visible  --fit
//   --name NAME     only where files are written (convert)

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

#include "cli/console.h"
#include "convert/conversion.h"
#include "picture/picture_file.h"

namespace dogs::cli {

class ConversionOptionSet {
 public:
  // Where the frames go: into files, which also takes --name (the C identifier
  // of .h, .c and .xbm output), or to the display, where a name means nothing.
  enum class Output { Files, Display };
  explicit ConversionOptionSet(Output output = Output::Files);
  void addTo(QCommandLineParser& parser) const;
  // The same options, for a command that adds them with its own (and its help).
  QList<QCommandLineOption> options() const;
  // The options as given; none, with the reason in `error`, for a bad value.
  std::optional<convert::ConversionOptions> read(const QCommandLineParser& parser,
                                                 QString& error) const;

 private:
  QCommandLineOption threshold_;
  QCommandLineOption dither_;
  QCommandLineOption invert_;
  QCommandLineOption visible_;
  QCommandLineOption fit_;
  QCommandLineOption name_;
  Output output_;
};

// The frames of INPUT: a regular file, or "-" for standard input (a picture by
// its content, or .lcd bytes), each up to picture::kMaxPictureFileBytes. Qt's
// decoders' own warnings are muted; running out of memory is a failure too.
picture::Loaded loadInput(const QString& input, const convert::ConversionOptions& options,
                          Console& console);

// A picture whose conversion lit pixels in columns 102..127, which the module
// does not show, gets one notice on standard error (for all its frames
// together) naming --fit and --visible. Display bits (.lcd, C source) and
// pictures of exactly 128 x 64, as this program writes them, get none: their
// hidden columns are display memory laid out on purpose.
void noticeHiddenColumns(const QString& input, const picture::Loaded& loaded, Console& console);

}  // namespace dogs::cli
