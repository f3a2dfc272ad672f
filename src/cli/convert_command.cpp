#include "cli/convert_command.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include "cli/conversion_options.h"
#include "cli/muted_standard_error.h"
#include "convert/picture_file.h"

namespace dogs::cli {
namespace {

const QString kCommand = QStringLiteral("convert");
const QString kStandardOutput = QStringLiteral("-");

int usageError(Console& console, const QString& what, const QString& reason) {
  console.error(what + QStringLiteral(": ") + reason);
  return kExitUsage;
}

QString helpText(const QCommandLineParser& parser) {
  // Qt's usage line names the program only; the command goes after it.
  QString text = parser.helpText();
  text.replace(QStringLiteral("[options]"), kCommand + QStringLiteral(" [options]"));
  return text.trimmed();
}

}  // namespace

int runConvert(const QStringList& arguments, Console& console) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QCoreApplication::translate(
      "cli",
      "Converts a picture (any format Qt reads, chosen by content; animated GIFs frame by "
      "frame), a .lcd file or C source into display bits. Pictures up to 128 x 64 are placed "
      "1:1 at the top left, larger ones scaled down to fit the visible 102 x 64 and centred."));
  parser.addPositionalArgument(QStringLiteral("INPUT"),
                               QCoreApplication::translate("cli", "The file to convert."));
  parser.addPositionalArgument(
      QStringLiteral("OUTPUT"),
      QCoreApplication::translate(
          "cli",
          "The file to write: .png, .pbm, .xbm, .lcd, .h or .c; several frames "
          "give NAME-001.png ... for .png, .pbm and .xbm. \"-\" writes .lcd bytes "
          "to standard output."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QCoreApplication::translate("cli", "Show this help."));
  parser.addOption(help);
  const ConversionOptionSet optionSet;
  optionSet.addTo(parser);

  if (!parser.parse(arguments)) {
    return usageError(console, kCommand, parseErrorText(parser, arguments));
  }
  if (parser.isSet(help)) {
    for (const QString& line : helpText(parser).split(QLatin1Char('\n'))) console.print(line);
    return kExitOk;
  }
  const QStringList files = parser.positionalArguments();
  if (files.size() != 2) {
    return usageError(console, kCommand,
                      QCoreApplication::translate(
                          "cli", "expected: convert INPUT OUTPUT [options] (see convert --help)"));
  }
  const QString& input = files[0];
  const QString& output = files[1];
  QString problem;
  const std::optional<convert::ConversionOptions> options = optionSet.read(parser, problem);
  if (!options) return usageError(console, kCommand, problem);
  const std::optional<picture::OutputFormat> format = picture::outputFormatFor(output);
  if (output != kStandardOutput && !format) {
    return usageError(console, output,
                      QCoreApplication::translate("cli",
                                                  "unknown output format (use .png, .pbm, .xbm, "
                                                  ".lcd, .h, .c, or - for standard output)"));
  }

  const picture::Loaded loaded = loadInput(input, *options, console);
  std::optional<picture::Failure> failure;
  std::vector<picture::OutputFile> encoded;
  {
    const MutedStandardError muted;
    if (loaded.ok()) {
      encoded = picture::encodeFrames(output, format.value_or(picture::OutputFormat::Lcd),
                                      loaded.frames, *options);
      if (output != kStandardOutput) failure = picture::writeFiles(encoded);
    }
  }
  if (!loaded.ok()) failure = loaded.failure;
  if (failure) {
    console.error(failure->line());
    return kExitFile;
  }
  if (output == kStandardOutput && !console.writeOut(encoded.front().bytes)) {
    console.error(output + QStringLiteral(": ") +
                  QCoreApplication::translate("cli", "standard output not writable"));
    return kExitFile;
  }
  return kExitOk;
}

}  // namespace dogs::cli
