/*
 * Runs a conversion as one straight sequence: parse, check, load, encode, write. The checks of the
 * options and the output format come before the input is touched, so a mistyped command neither
 * waits for standard input nor decodes a picture. Whichever step fails first reports and returns
 * its status. Messages from here go to standard error, which keeps the bytes written for OUTPUT
 * "-" free of text.
 */
#include "cli/convert_command.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include "cli/bridge_command.h"
#include "cli/conversion_options.h"
#include "cli/muted_standard_error.h"
#include "picture/picture_file.h"

namespace dogs::cli {
namespace {

const QString kCommand = QStringLiteral("convert");
// loadInput() takes the same "-" for INPUT, so "convert - -" works as a filter between two pipes.
const QString kStandardOutput = QStringLiteral("-");

// Returns the status so that a caller can report and leave in one statement. `what` is the command
// for a bad option or argument count, and the output name for an unknown format.
int refuse(Console& console, const QString& what, const QString& reason) {
  console.error(what + QStringLiteral(": ") + reason);
  return kExitUsage;
}

// The last field is empty because the option texts come from ConversionOptionSet, handed to
// parseCommand() below.
const CommandHelp kHelp{
    "convert INPUT OUTPUT [options]",
    QT_TRANSLATE_NOOP(
        "cli",
        "Converts INPUT, a picture (any format Qt reads, chosen by content; animated GIFs\n"
        "frame by frame), a .lcd file or C source, into display bits and writes them to\n"
        "OUTPUT in the format its extension names: .png, .pbm, .xbm, .lcd, .h or .c;\n"
        "several frames give NAME-001.png ... for .png, .pbm and .xbm. OUTPUT \"-\" writes\n"
        ".lcd bytes to standard output. Pictures up to 128 x 64 are placed 1:1 at the top\n"
        "left, larger ones scaled down to fit the visible 102 x 64 and centred (--fit\n"
        "scales every picture so)."),
    ""};

}  // namespace

int runConvert(const QStringList& arguments, Console& console) {
  QCommandLineParser parser;
  const ConversionOptionSet optionSet;
  if (const auto status = parseCommand(parser, arguments, console, kHelp, false, &parseErrorText,
                                       optionSet.options()))
    return *status;
  const QStringList files = parser.positionalArguments();
  if (files.size() != 2) {
    return refuse(console, kCommand,
                  QCoreApplication::translate(
                      "cli", "expected: convert INPUT OUTPUT [options] (see convert --help)"));
  }
  const QString& input = files[0];
  const QString& output = files[1];
  QString problem;
  const std::optional<convert::ConversionOptions> options = optionSet.read(parser, problem);
  if (!options) return refuse(console, kCommand, problem);
  // Stays empty for a name without a known extension. That is an error unless OUTPUT is "-", for
  // which .lcd is filled in when encoding.
  const std::optional<picture::OutputFormat> format = picture::outputFormatFor(output);
  if (output != kStandardOutput && !format) {
    return refuse(console, output,
                  QCoreApplication::translate(
                      "cli", "unknown output format (use %1, or - for standard output)")
                      .arg(picture::outputExtensions().join(QStringLiteral(", "))));
  }

  const picture::Loaded loaded = loadInput(input, *options, console);
  if (!loaded.ok()) {
    console.error(loaded.failure->line());
    return kExitFile;
  }
  noticeHiddenColumns(input, loaded, console);
  std::vector<picture::OutputFile> encoded;
  // Declared outside the block so that the muting ends before the failure line is written to
  // standard error.
  std::optional<picture::Failure> failure;
  {
    const MutedStandardError muted;
    encoded = picture::encodeFrames(output, format.value_or(picture::OutputFormat::Lcd),
                                    loaded.frames, *options);
    if (output != kStandardOutput) failure = picture::writeFiles(encoded);
  }
  if (failure) {
    console.error(failure->line());
    return kExitFile;
  }
  // Nothing has been written for "-" up to here. The .lcd bytes are taken from the first encoded
  // entry, so encodeFrames() must have returned at least one.
  if (output == kStandardOutput && !console.writeOut(encoded.front().bytes)) {
    console.error(output + QStringLiteral(": ") +
                  QCoreApplication::translate("cli", "standard output not writable"));
    return kExitFile;
  }
  return kExitOk;
}

}  // namespace dogs::cli
