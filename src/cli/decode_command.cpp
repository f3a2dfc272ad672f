// `decode`: a capture of the display's pins back into controller traffic, one
// line a command or data run, the faults a real module would stumble over, the
// wire time, and optionally the picture it would show.
#include <QCoreApplication>
#include <span>
#include <vector>

#include "cli/bridge_command.h"
#include "cli/commands.h"
#include "cli/numbers.h"
#include "cli/screenshot.h"
#include "display/capture_decoder.h"
#include "files/file_layer.h"

namespace dogs::cli {
namespace {

// The option texts are written out here because the options below carry empty descriptions. The
// default rate is typed by hand and has to follow kDefaultRate.
const CommandHelp kHelp{
    "decode CAPTURE [--rate N] [--pins data=0,clock=1,cd=2,cs=3] [--screenshot FILE]",
    QT_TRANSLATE_NOOP(
        "cli",
        "Reads CAPTURE, one byte a sample (the file of --capture, or a logic analyser's raw\n"
        "binary export), and prints the controller traffic in it: a line per command and per\n"
        "run of display data, each after the sample at which it was received. It flags what\n"
        "would make a real module misbehave: data or CD changing in the sample in which the\n"
        "clock rises, chip select raised inside a byte, a command argument that never came,\n"
        "a capture that ends inside a byte; exit status 4 when it found any, 3 when CAPTURE\n"
        "cannot be read or holds no sample. Data past the last memory column is noted."),
    QT_TRANSLATE_NOOP(
        "cli",
        "  --rate N             samples a second, for the wire time (default 614400)\n"
        "  --pins MAP           which bit of a sample carries which signal, 0..7; cs=none when\n"
        "                       chip select was not recorded (default data=0,clock=1,cd=2,cs=3)\n"
        "  --screenshot FILE    the picture the module would show, as a 102 x 64 PNG\n")};

// Used for the wire time alone; the rate has no influence on what is decoded. At this rate 614400
// samples make 1000.000 ms.
constexpr int kDefaultRate = 614400;

// None of the three has a default value, so runDecode() supplies its own when an option is absent.
const QCommandLineOption kRate(QStringLiteral("rate"), QString(), QStringLiteral("n"));
const QCommandLineOption kPins(QStringLiteral("pins"), QString(), QStringLiteral("map"));
const QCommandLineOption kScreenshot(QStringLiteral("screenshot"), QString(),
                                     QStringLiteral("file"));

// Looks up a text that arrives through a pointer. The literal has to be marked with
// QT_TRANSLATE_NOOP in the same "cli" context where it is written, or the translation tools do not
// find it.
QString translated(const char* text) { return QCoreApplication::translate("cli", text); }

// Starts from PinMap's own defaults, so a partial map changes only the signals it names, and a
// repeated key takes its last value. "data=4,cs=none" moves data to bit 4, drops chip select and
// leaves clock and cd as they were.
std::optional<PinMap> parsePins(const QString& text) {
  PinMap pins;
  for (const QString& entry : text.split(QLatin1Char(','))) {
    // The key ends at the first "=" and the value is all that follows it. An empty entry, as after
    // a trailing comma, has a key that matches no signal, so the whole map is refused.
    const QString key = entry.section(QLatin1Char('='), 0, 0);
    const QString value = entry.section(QLatin1Char('='), 1);
    if (key == QLatin1String("cs") && value == QLatin1String("none")) {
      pins.chipSelect.reset();
      continue;
    }
    // The reason is dropped because the caller answers a bad map with one message describing the
    // full form.
    QString ignored;
    const auto bit = parseWholeNumber(QString(), value, 0, 7, ignored);
    if (!bit) return std::nullopt;
    if (key == QLatin1String("data")) {
      pins.data = static_cast<int>(*bit);
    } else if (key == QLatin1String("clock")) {
      pins.clock = static_cast<int>(*bit);
    } else if (key == QLatin1String("cd")) {
      pins.select = static_cast<int>(*bit);
    } else if (key == QLatin1String("cs")) {
      pins.chipSelect = static_cast<int>(*bit);
    } else {
      return std::nullopt;
    }
  }
  // Checked only after the last entry: exchanging two signals, as in "data=1,clock=0", may pass
  // through a state in which both sit on the same bit.
  if (!validPinMap(pins)) return std::nullopt;
  return pins;
}

// Two digits at least, padded with a zero and in capitals: 5 gives "05", 175 gives "AF".
QString hex(std::uint8_t value) {
  return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

QString onOff(int value, const char* on, const char* off) {
  return translated(value != 0 ? on : off);
}

// Describes a command by its kind and value without looking at whether its argument arrived;
// line() replaces the text when it did not. The switch has no default, which lets a compiler warn
// about a kind left out.
QString meaning(const DecodedEvent& event) {
  const int v = event.value;
  switch (event.kind) {
    case CommandKind::columnLow:
    case CommandKind::columnHigh:
      return QCoreApplication::translate("cli", "column %1").arg(v);
    case CommandKind::resistorRatio:
      return QCoreApplication::translate("cli", "regulation ratio %1").arg(v);
    case CommandKind::powerControl:
      return QCoreApplication::translate("cli", "power control %1").arg(v);
    case CommandKind::startLine:
      return QCoreApplication::translate("cli", "start line %1").arg(v);
    case CommandKind::contrast:
      return QCoreApplication::translate("cli", "contrast %1").arg(v);
    // Both directions show 102 of the 132 RAM columns: 0 to 101 or 30 to 131.
    case CommandKind::segDirection:
      return onOff(v, QT_TRANSLATE_NOOP("cli", "columns reversed (RAM columns 0-101 visible)"),
                   QT_TRANSLATE_NOOP("cli", "columns normal (RAM columns 30-131 visible)"));
    case CommandKind::bias:
      return onOff(v, QT_TRANSLATE_NOOP("cli", "bias 1/7"), QT_TRANSLATE_NOOP("cli", "bias 1/9"));
    case CommandKind::allPixelsOn:
      return onOff(v, QT_TRANSLATE_NOOP("cli", "all pixels on"),
                   QT_TRANSLATE_NOOP("cli", "show RAM"));
    case CommandKind::inverse:
      return onOff(v, QT_TRANSLATE_NOOP("cli", "inverse on"),
                   QT_TRANSLATE_NOOP("cli", "inverse off"));
    case CommandKind::displayOn:
      return onOff(v, QT_TRANSLATE_NOOP("cli", "display on"),
                   QT_TRANSLATE_NOOP("cli", "display off"));
    case CommandKind::page:
      return QCoreApplication::translate("cli", "page %1").arg(v);
    case CommandKind::comDirection:
      return onOff(v, QT_TRANSLATE_NOOP("cli", "rows mirrored"),
                   QT_TRANSLATE_NOOP("cli", "rows normal"));
    case CommandKind::reset:
      return QCoreApplication::translate("cli", "system reset");
    case CommandKind::noOperation:
      return QCoreApplication::translate("cli", "no operation");
    // Printed in hexadecimal, unlike the other values, to match the byte column at the start of
    // the line.
    case CommandKind::advancedControl:
      return QCoreApplication::translate("cli", "advanced program control %1")
          .arg(hex(static_cast<std::uint8_t>(event.value)));
    case CommandKind::otherTwoByte:
      return QCoreApplication::translate("cli", "two-byte command without visible effect");
    case CommandKind::undefined:
      return QCoreApplication::translate("cli", "undefined command: no operation");
  }
  return {};
}

// Only a missing argument needs the command's code; for the other faults the kind says it all.
// line() calls this for fault events alone.
QString faultText(const DecodedEvent& event) {
  switch (event.fault) {
    case Fault::setupViolation:
      return QCoreApplication::translate(
          "cli", "data or CD changed in the sample in which the clock rose");
    case Fault::chipSelectInsideByte:
      return QCoreApplication::translate("cli",
                                         "chip select rose inside a byte: its bits are lost");
    case Fault::missingArgument:
      return QCoreApplication::translate("cli", "command %1 got no argument").arg(hex(event.code));
    case Fault::endsInsideByte:
      return QCoreApplication::translate("cli", "the capture ends inside a byte");
  }
  return {};
}

// Formats one event as one output line. The sample number is right-aligned to nine places so that
// the columns line up; a longer number widens its line and is not cut.
QString line(const DecodedEvent& event) {
  const QString sample = QStringLiteral("%1").arg(event.sample, 9);
  switch (event.type) {
    case DecodedEvent::Type::command: {
      QString bytes = hex(event.code);
      if (event.argument) bytes += QLatin1Char(' ') + hex(*event.argument);
      QString text = meaning(event);
      // Most kinds are complete without an argument, so its absence matters for these three only.
      // Their text from meaning() would otherwise present a value that was never received.
      if (!event.argument) {
        if (event.kind == CommandKind::contrast)
          text = QCoreApplication::translate("cli", "contrast: argument missing");
        if (event.kind == CommandKind::advancedControl)
          text = QCoreApplication::translate("cli", "advanced program control: argument missing");
        if (event.kind == CommandKind::otherTwoByte)
          text = QCoreApplication::translate("cli", "two-byte command: argument missing");
      }
      // "81 1F" fills the five places, while a lone "AF" gets three spaces, so the meanings start
      // in the same column. Passing the three strings in one arg() call keeps a percent sign in
      // one of them from being taken for a place marker.
      return QStringLiteral("%1  %2  %3").arg(sample, bytes.leftJustified(5), text);
    }
    case DecodedEvent::Type::data:
      return QStringLiteral("%1  %2").arg(
          sample, QCoreApplication::translate("cli", "data x%1 page %2 columns %3-%4")
                      .arg(event.count)
                      .arg(event.page)
                      .arg(event.firstColumn)
                      .arg(event.lastColumn));
    case DecodedEvent::Type::fault:
      return QStringLiteral("%1  %2").arg(
          sample, QCoreApplication::translate("cli", "FAULT: %1").arg(faultText(event)));
    case DecodedEvent::Type::overrun:
      return QStringLiteral("%1  %2").arg(
          sample, QCoreApplication::translate(
                      "cli", "note: data past RAM column 131 writes the last column again"));
  }
  return {};
}

}  // namespace

// Settles the usage errors first, then streams the capture through the decoder, then prints the
// totals. Event lines appear while the file is being read, so those already printed stay when a
// later read fails. The context goes unused because decoding needs no bridge.
int runDecode(const QStringList& arguments, Console& console, const CommandContext&) {
  QCommandLineParser parser;
  for (const auto& option : {kRate, kPins, kScreenshot}) parser.addOption(option);
  // The options must be in the parser before this call, which parses the arguments. A status
  // coming back means the command ends here.
  if (const auto status = parseCommand(parser, arguments, console, kHelp, false)) return *status;
  const QString word = QStringLiteral("decode");
  const QStringList files = parser.positionalArguments();
  if (files.size() != 1) {
    return usageError(console, word,
                      files.isEmpty() ? QCoreApplication::translate("cli", "no CAPTURE given")
                                      : QCoreApplication::translate("cli", "one CAPTURE only"));
  }
  long long rate = kDefaultRate;
  {
    QString error;
    // An empty result stands for an absent option as well as for a bad value; only the error text
    // tells them apart. The lower limit of 1 matters because the wire time is divided by the rate.
    if (const auto given = readWholeNumber(parser, kRate, 1, kNoLimit, error)) rate = *given;
    if (!error.isEmpty()) return usageError(console, word, error);
  }
  PinMap pins;
  if (parser.isSet(kPins)) {
    const auto given = parsePins(parser.value(kPins));
    if (!given)
      return usageError(console, word,
                        QCoreApplication::translate(
                            "cli",
                            "--pins %1: give data=BIT,clock=BIT,cd=BIT,cs=BIT|none, bits 0..7, "
                            "each bit once")
                            .arg(parser.value(kPins)));
    pins = *given;
  }

  // Read in pieces and printed as it goes: a capture of any length takes the same memory.
  const QString& path = files.first();
  // Opening can fail already, so the error is checked before the first read.
  RegularFile file(path);
  if (file.error()) {
    console.error(QCoreApplication::translate("cli", "cannot read the capture %1: %2")
                      .arg(path, file.error()->reason));
    return kExitFile;
  }
  // The callback runs during feed() and finish(). It holds the console by reference, which is
  // valid because the decoder does not outlive this function.
  CaptureDecoder decoder(pins, [&console](const DecodedEvent& event) { console.print(line(event)); });
  // 1048576 bytes, which at one byte a sample is about 1.7 s of capture at the default rate.
  constexpr qint64 kPiece = qint64{1} << 20;
  std::vector<char> piece(kPiece);
  for (;;) {
    // Negative is a failure, zero the end. A short read is fine, since only the n bytes received
    // are passed on.
    const qint64 n = file.read(piece.data(), kPiece);
    if (n < 0) {
      console.error(QCoreApplication::translate("cli", "cannot read the capture %1: %2")
                        .arg(path, file.error() ? file.error()->reason : QString()));
      return kExitFile;
    }
    if (n == 0) break;
    // A byte on the wire may straddle two pieces, so the same decoder has to get them all in file
    // order.
    decoder.feed(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()),
                           static_cast<std::size_t>(n)));
  }
  // Comes before finish() and the totals, so an empty file ends as an unreadable input and not as
  // a capture without clock edges.
  if (decoder.summary().samples == 0) {
    console.error(QCoreApplication::translate("cli", "the capture %1 holds no sample").arg(path));
    return kExitFile;
  }
  // That a capture stops inside a byte is known only at its end, so this call has to come before
  // the faults are counted.
  decoder.finish();
  const CaptureSummary& decoded = decoder.summary();
  const std::uint64_t faults = decoded.faultCount();
  // The comparison also guards the subtraction: the count is unsigned and would wrap around to a
  // huge number if it were below the limit.
  if (faults > kListedFaults)
    console.print(QCoreApplication::translate("cli", "%1 more faults, not listed")
                      .arg(faults - kListedFaults));

  for (const std::uint8_t code : decoded.model.unmodelledCommands())
    console.print(QCoreApplication::translate(
                      "cli", "notice: command %1 is not modelled; the picture assumes no effect")
                      .arg(hex(code)));
  // A steady clock gives one number, such as "2"; an uneven one gives the range, such as "2-3".
  const QString perBit =
      decoded.minSamplesPerBit == decoded.maxSamplesPerBit
          ? QString::number(decoded.minSamplesPerBit)
          : QStringLiteral("%1-%2").arg(decoded.minSamplesPerBit).arg(decoded.maxSamplesPerBit);
  console.print(QCoreApplication::translate(
                    "cli", "%1 samples: %2 command bytes, %3 data bytes, %4 samples per bit")
                    .arg(decoded.samples)
                    .arg(decoded.commandBytes)
                    .arg(decoded.dataBytes)
                    .arg(perBit));
  // Converted to double before dividing, which keeps the fraction: 307200 samples at 614400 a
  // second print as 500.000 ms.
  console.print(
      QCoreApplication::translate("cli", "wire time %1 ms at %2 samples/s")
          .arg(static_cast<double>(decoded.samples) * 1000.0 / static_cast<double>(rate), 0, 'f', 3)
          .arg(rate));
  // Without a single clock edge nothing was received: most likely the wrong bits.
  const bool noClock = decoded.clockEdges == 0;
  if (noClock)
    console.print(QCoreApplication::translate("cli", "no clock edge: check --pins"));
  else
    console.print(faults == 0 ? QCoreApplication::translate("cli", "no faults")
                              : QCoreApplication::translate("cli", "%1 faults").arg(faults));

  // Saved after the report, so a failure here loses none of the printed lines. Its status takes
  // precedence over kExitFaults, even when faults were found.
  if (parser.isSet(kScreenshot) &&
      !saveScreenshot(parser.value(kScreenshot), decoded.model, console))
    return kExitFile;
  // A capture without a clock edge counts as faulty although its fault count may be zero, so a
  // script does not take a wrong --pins map for success.
  return faults == 0 && !noClock ? kExitOk : kExitFaults;
}

}  // namespace dogs::cli
