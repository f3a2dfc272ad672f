#pragma once
// The conversion options on the command line, for every command that turns a
// picture into display bits (convert, and send):
//   --threshold N   0..255, default 128
//   --dither MODE   none, floyd-steinberg, atkinson, bayer4, bayer8
//   --invert  --visible  --name NAME

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

#include "convert/conversion.h"

namespace dogs::cli {

class ConversionOptionSet {
 public:
  ConversionOptionSet();
  void addTo(QCommandLineParser& parser) const;
  // The options as given; none, with the reason in `error`, for a bad value.
  std::optional<convert::ConversionOptions> read(const QCommandLineParser& parser,
                                                 QString& error) const;

 private:
  QCommandLineOption threshold_;
  QCommandLineOption dither_;
  QCommandLineOption invert_;
  QCommandLineOption visible_;
  QCommandLineOption name_;
};

// After QCommandLineParser::parse(arguments) failed: what is wrong, in the
// program's own words (unknown option, missing value, value for a switch).
QString parseErrorText(const QCommandLineParser& parser, const QStringList& arguments);

}  // namespace dogs::cli
