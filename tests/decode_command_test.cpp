// `set` and `decode` from argv to exit status: every command of the program,
// captured on the simulated display, read back by decode into the same
// picture and the same bytes; decode's faults, files and status.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "cli/command_line.h"
#include "display/capture_decoder.h"
#include "display/controller.h"
#include "fakes.h"
#include "recording_console.h"
#include "scratch_files.h"

namespace dogs {
namespace {

using testing::byteSamples;
using testing::commandSamples;
using testing::concat;
using testing::RecordingConsole;
using testing::Samples;

// Shared by the tests below. gtest builds a new fixture for each test, so each one starts with its
// own temporary directory, which QTemporaryDir removes when the fixture is destroyed.
struct DecodeCommand : ::testing::Test {
  // The console is replaced on each call, so lines and errors describe the latest run alone. A
  // test that runs two commands must check the first one's output before it starts the second. The
  // list is taken by value, so prepending the program name, argv's first entry, leaves the
  // caller's list as it was.
  int run(QStringList arguments) {
    console = RecordingConsole();
    arguments.prepend("dogs102-usb");
    return cli::runCommandLine(arguments, console, cli::CommandContext{});
  }
  QString write(const QString& name, const QByteArray& bytes) {
    return testing::writeFile(dir.filePath(name), bytes);
  }
  // A sample is one byte, so the number of samples is also the file's length in bytes.
  QString write(const QString& name, const Samples& samples) {
    return write(name, QByteArray(reinterpret_cast<const char*>(samples.data()),
                                  static_cast<qsizetype>(samples.size())));
  }
  QByteArray read(const QString& path) { return testing::readFile(path); }
  QString errors() const { return console.errors.join('\n'); }

  QTemporaryDir dir;
  RecordingConsole console;
};

// The bytes a capture holds, read from the middle sample of each bit: command
// bytes as two hex digits, display data as "dN" for a run of N.
QStringList wireList(const QByteArray& capture) {
  QStringList list;
  int run = 0;
  // A byte on the wire takes 24 samples, eight bits of three samples each, and bytes are taken to
  // follow one another from sample 0. A tail shorter than 24 samples is not read.
  for (qsizetype at = 0; at + 24 <= capture.size(); at += 24) {
    int value = 0;
    // Bit 0 of a sample is the data line, and the most significant bit comes first. For 0xAF,
    // samples 1, 4, 7 and so on up to 22 give 1 0 1 0 1 1 1 1.
    for (int bit = 0; bit < 8; ++bit) value = value << 1 | (capture[at + bit * 3 + 1] & 1);
    // Offset 22 is the middle sample of the last bit (7 * 3 + 1). Bit 2 of a sample is CD: high
    // marks display data, which is counted, not listed by value.
    if ((capture[at + 22] & 0x04) != 0) {
      ++run;
      continue;
    }
    // A command ends the data run before it, so the run has to go into the list first. The same
    // step after the loop covers a capture that ends in data.
    if (run > 0) list << QStringLiteral("d%1").arg(run);
    run = 0;
    list << QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
  }
  if (run > 0) list << QStringLiteral("d%1").arg(run);
  return list;
}

// The same list from decode's lines: the bytes column of each command, the
// count of each data run. Runs that decode splits by page join as the wire's do.
QStringList decodedList(const QStringList& lines) {
  QStringList list;
  int run = 0;
  for (const QString& line : lines) {
    // An event line has its sample number right-aligned in nine columns, then two spaces, so its
    // text starts at column 11.
    if (line.mid(9, 2) != QLatin1String("  ")) continue;  // notices and the summary
    const QString rest = line.mid(11);
    if (rest.startsWith(QLatin1String("data x"))) {
      // Column 6 follows "data x": "data x2 page 3 columns 0-1" adds 2 to the run.
      run += rest.mid(6).section(QLatin1Char(' '), 0, 0).toInt();
      continue;
    }
    // A note neither adds to the list nor ends a run, so data on both sides of it is still summed
    // as one.
    if (rest.startsWith(QLatin1String("note:"))) continue;
    if (run > 0) list << QStringLiteral("d%1").arg(run);
    run = 0;
    // The bytes column is five wide: "81 10" gives two entries, while "AF" padded with spaces
    // gives one because empty parts are skipped. A fault line would leave the word FAULT here and
    // so make the comparison with wireList fail.
    list << rest.left(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  }
  if (run > 0) list << QStringLiteral("d%1").arg(run);
  return list;
}

struct CaptureCase {
  const char* name;
  QStringList arguments;  // "PICTURE": a .lcd picture; standard input holds two frames
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of CaptureCase.
// It makes a failure show the case's name.
void PrintTo(const CaptureCase& test, std::ostream* out) { *out << test.name; }

class EveryCommand : public DecodeCommand, public ::testing::WithParamInterface<CaptureCase> {};

// Runs a command on the simulated display, then decodes the capture it left. The bytes are checked
// by comparing two independent readings, wireList on the samples and decodedList on the printed
// lines. The picture is checked by comparing the two screenshots.
TEST_P(EveryCommand, DecodesBackIntoTheSameBytesAndTheSamePicture) {
  QByteArray picture(1024, '\0');
  // Multiplying by 37 alone would repeat every 256 bytes. Adding i / 128 makes each block of 128
  // bytes differ from the others: block 0 starts with 0, block 2 with 9472 + 2, which is 2 in the
  // low byte. Blocks put in the wrong place therefore change the picture.
  for (int i = 0; i < 1024; ++i) picture[i] = static_cast<char>(i * 37 + i / 128);
  QStringList arguments = GetParam().arguments;
  // The file is written for every case, but its path replaces an argument only where the case has
  // PICTURE.
  arguments.replaceInStrings("PICTURE", write("picture.lcd", picture));
  const QString capture = dir.filePath("wire.bin");
  const QString shot = dir.filePath("shot.png");
  const QString back = dir.filePath("back.png");
  console.input = picture + QByteArray(picture).replace(300, 5, "\x11\x22\x33\x44\x55");
  arguments << "--simulate"
            << "--capture" << capture << "--screenshot" << shot;
  ASSERT_EQ(run(arguments), cli::kExitOk) << errors().toStdString();

  ASSERT_EQ(run({"decode", capture, "--screenshot", back}), cli::kExitOk)
      << console.lines.join('\n').toStdString() << errors().toStdString();
  EXPECT_TRUE(console.errors.isEmpty()) << errors().toStdString();
  const QByteArray wire = read(capture);
  EXPECT_EQ(decodedList(console.lines), wireList(wire));
  // Checked first because two empty results would pass the comparison that follows.
  EXPECT_FALSE(read(shot).isEmpty());
  EXPECT_EQ(read(back), read(shot));
  EXPECT_TRUE(console.lines.contains("no faults"));
  // The file's size is its sample count. Without --rate, decode is expected to use 614400
  // samples/s, so a single byte of 24 samples would take 0.039 ms.
  EXPECT_TRUE(console.lines.contains(
      QStringLiteral("wire time %1 ms at 614400 samples/s")
          .arg(static_cast<double>(wire.size()) * 1000.0 / 614400, 0, 'f', 3)));
  EXPECT_TRUE(console.lines.filter(QRegularExpression("^\\d+  FAULT")).isEmpty());
}

// The lambda turns each case's name into a test name, so names must be unique and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, EveryCommand,
    ::testing::Values(
        CaptureCase{"clear", {"clear"}},
        CaptureCase{"clear_rotated", {"clear", "--rotate", "180", "--contrast", "30"}},
        CaptureCase{"send", {"send", "PICTURE"}},
        CaptureCase{"send_rotated", {"send", "PICTURE", "--rotate", "180"}},
        CaptureCase{"text", {"text", "--clear", "HELLO WORLD 2026 AND A SECOND LINE"}},
        CaptureCase{"text_rotated",
                    {"text", "--clear", "--rotate", "180", "HELLO WORLD 2026 AND MORE"}},
        CaptureCase{"stream", {"stream"}},
        CaptureCase{"stream_rotated", {"stream", "--rotate", "180", "--contrast", "0"}},
        CaptureCase{"set", {"set", "--contrast", "40", "--inverse", "on", "--scroll", "3"}},
        CaptureCase{"set_sleep", {"set", "--sleep"}},
        CaptureCase{"set_wake", {"set", "--all-on", "on", "--inverse", "off"}}),
    [](const auto& param) { return std::string(param.param.name); });

// sigrok's SPI decoder, a logic analyser's own reading of the same capture,
// finds the same bytes: every byte decode counts, and each command where
// decode puts it.
TEST_F(DecodeCommand, SigrokReadsTheSameBytesFromTheCapture) {
  const QString sigrok = QStandardPaths::findExecutable("sigrok-cli");
  if (sigrok.isEmpty()) GTEST_SKIP() << "sigrok-cli is not installed (scripts/install-deps)";
  QByteArray picture(1024, '\0');
  for (int i = 0; i < 1024; ++i) picture[i] = static_cast<char>(i * 11);
  const QString capture = dir.filePath("wire.bin");
  ASSERT_EQ(run({"send", write("p.lcd", picture), "--rotate", "180", "--contrast", "33",
                 "--simulate", "--capture", capture}),
            cli::kExitOk);
  QProcess process;
  // Each byte of the file is eight channels: data on 0, clock on 1, chip select on 3. With cpol
  // and cpha 0, sigrok samples data on the rising clock edge. CD on channel 2 is not passed on, so
  // its output does not tell commands from data.
  process.start(sigrok, {"-I", "binary:numchannels=8:samplerate=614400", "-i", capture, "-P",
                         "spi:clk=1:mosi=0:cs=3:cs_polarity=active-low:cpol=0:cpha=0:"
                         "bitorder=msb-first:wordsize=8",
                         "-A", "spi=mosi-data"});
  ASSERT_TRUE(process.waitForFinished(60000)) << process.errorString().toStdString();
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  QStringList bytes;
  // The prefix is seven characters long, and what follows is the byte in hex, upper-cased to match
  // the form used below.
  for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n'))
    if (line.startsWith("spi-1: ")) bytes << line.mid(7).trimmed().toUpper();

  const QByteArray wire = read(capture);
  // The decoder is called directly here because its events carry sample positions and codes as
  // numbers.
  const DecodedCapture decoded =
      decodeCapture(std::span(reinterpret_cast<const std::uint8_t*>(wire.constData()),
                              static_cast<std::size_t>(wire.size())));
  ASSERT_EQ(decoded.faultCount(), 0U);
  // A fatal check, since the lookups by position below mean nothing if one reading has lost or
  // gained a byte.
  ASSERT_EQ(static_cast<std::uint64_t>(bytes.size()), decoded.commandBytes + decoded.dataBytes);
  int commands = 0;
  for (const DecodedEvent& event : decoded.events) {
    if (event.type != DecodedEvent::Type::command) continue;
    ++commands;
    // An event's sample lies within its command's first byte: samples 22 and 46 give bytes 0 and
    // 1. Arguments are covered by the total count, not compared by value. For a position past the
    // end, value() returns an empty string, so the check fails without reading outside the list.
    const auto at = static_cast<qsizetype>(event.sample / 24);  // 24 samples a byte
    EXPECT_EQ(bytes.value(at),
              QStringLiteral("%1").arg(event.code, 2, 16, QLatin1Char('0')).toUpper())
        << "byte " << at;
  }
  // Keeps the loop from passing when it has compared few commands or none.
  EXPECT_GT(commands, 13);
}

TEST_F(DecodeCommand, PrintsTheControllersTermsAndTheWireTime) {
  // Eight bytes of 24 samples make 192 samples, which last 192 ms at 1000 samples/s. The byte 10
  // occurs twice on purpose: after 81 it is the contrast argument, after B3 it is a column
  // command.
  const QString capture =
      write("c.bin", concat({commandSamples({0xAF, 0x81, 0x10, 0xB3, 0x10, 0x00}),
                             byteSamples(0xFF, true), byteSamples(0x0F, true)}));
  ASSERT_EQ(run({"decode", capture, "--rate", "1000"}), cli::kExitOk) << errors().toStdString();
  // The whole output is compared, spacing included, because decodedList relies on these columns. A
  // command is placed at the sample of its first byte's last bit, so after 46 comes 94: sample 70
  // belongs to the argument of 81.
  EXPECT_EQ(console.lines, (QStringList{
                               "       22  AF     display on",
                               "       46  81 10  contrast 16",
                               "       94  B3     page 3",
                               "      118  10     column 0",
                               "      142  00     column 0",
                               "      166  data x2 page 3 columns 0-1",
                               "192 samples: 6 command bytes, 2 data bytes, 3 samples per bit",
                               "wire time 192.000 ms at 1000 samples/s",
                               "no faults",
                           }))
      << console.lines.join('\n').toStdString();
}

TEST_F(DecodeCommand, EachOnOffCommandSaysWhichWay) {
  const QString capture = write(
      "c.bin", commandSamples({0xA2, 0xA3, 0xA0, 0xA1, 0xA4, 0xA5, 0xA6, 0xA7, 0xAE, 0xAF, 0xC0, 0xC8}));
  ASSERT_EQ(run({"decode", capture}), cli::kExitOk);
  QStringList meanings;
  // None of the twelve commands takes an argument, so there is one line for each. The meaning
  // starts at column 18, after the sample number, two spaces and a bytes column of seven.
  for (const QString& line : console.lines.mid(0, 12)) meanings << line.mid(18);
  EXPECT_EQ(meanings, (QStringList{"bias 1/9", "bias 1/7",
                                   "columns normal (RAM columns 30-131 visible)",
                                   "columns reversed (RAM columns 0-101 visible)", "show RAM",
                                   "all pixels on", "inverse off", "inverse on", "display off",
                                   "display on", "rows normal", "rows mirrored"}));
}

// Decoding goes on after a fault: the damaged byte is still reported, as EF, because the second
// bit of 1010 1111 is read as 1. Sample 4 is the middle sample of that bit. The last two faults
// stand at 49, the number of samples: 48 for two bytes and the one added.
TEST_F(DecodeCommand, FaultsEndWithStatusFourAndNameWhatWentWrong) {
  Samples broken = commandSamples({0xAF, 0x81});
  broken[4] = 0xF3;        // 0xAF's second bit: the data line rises with the clock (read as 1)
  broken.push_back(0xF3);  // a clock edge that starts a byte the capture never ends
  ASSERT_EQ(run({"decode", write("broken.bin", broken)}), cli::kExitFaults);
  EXPECT_EQ(console.lines.mid(0, 5),
            (QStringList{
                "        4  FAULT: data or CD changed in the sample in which the clock rose",
                "       22  EF     undefined command: no operation",
                "       46  81     contrast: argument missing",
                "       49  FAULT: command 81 got no argument",
                "       49  FAULT: the capture ends inside a byte",
            }))
      << console.lines.join('\n').toStdString();
  EXPECT_EQ(console.lines.last(), "3 faults") << console.lines.join('\n').toStdString();
}

TEST_F(DecodeCommand, AnUnmodelledCommandIsNotedOnce) {
  // AD is sent twice with different bytes after it, yet gets one notice. B9 gets its own, so the
  // limit is for each command code and not for the whole capture.
  const QString capture = write("c.bin", commandSamples({0xAD, 0x01, 0xAD, 0x00, 0xB9}));
  ASSERT_EQ(run({"decode", capture}), cli::kExitOk);
  EXPECT_EQ(console.lines.filter("not modelled"),
            (QStringList{"notice: command AD is not modelled; the picture assumes no effect",
                         "notice: command B9 is not modelled; the picture assumes no effect"}));
}

TEST_F(DecodeCommand, ALogicAnalysersMapReadsItsOwnBits) {
  // data on bit 4, clock on bit 6, CD on bit 1, chip select not recorded.
  Samples ours = concat({commandSamples({0xA7})});
  Samples theirs;
  // Moves bit 0 to bit 4, bit 1 to bit 6 and bit 2 to bit 1, and drops chip select. A sample of
  // 0x03, data and clock high, becomes 0x50. Samples map one to one, so the command is still
  // expected at sample 22.
  for (const std::uint8_t s : ours)
    theirs.push_back(static_cast<std::uint8_t>(((s & 1) << 4) | ((s & 2) << 5) | ((s & 4) >> 1)));
  ASSERT_EQ(run({"decode", write("la.bin", theirs), "--pins", "clock=6,data=4,cd=1,cs=none"}),
            cli::kExitOk);
  EXPECT_EQ(console.lines.first(), "       22  A7     inverse on");
}

// A fault every second sample: the first hundred listed, the rest summed.
TEST_F(DecodeCommand, FaultsPastTheFirstHundredAreSummed) {
  QByteArray capture;
  // Data and clock rise together in every pair, which gives one fault a pair. The length is passed
  // because the first byte is zero and would end a C string. The 150,000 edges make 18,750 whole
  // bytes, so no fault for an unfinished byte joins the total.
  for (int i = 0; i < 150'000; ++i) capture.append("\x00\x03", 2);  // and a byte every 8
  ASSERT_EQ(run({"decode", write("faults.bin", capture)}), cli::kExitFaults);
  EXPECT_EQ(console.lines.filter(QRegularExpression("^\\s+\\d+  FAULT: ")).size(), 100);
  EXPECT_TRUE(console.lines.contains("149900 more faults, not listed"))
      << console.lines.mid(95).join('\n').toStdString();
  EXPECT_EQ(console.lines.last(), "150000 faults");
}

// Without one clock edge nothing was received, whatever else the capture holds:
// most likely the bits are not where --pins says.
TEST_F(DecodeCommand, ACaptureWithoutAClockEdgeIsStatusFour) {
  // A single sample has nothing before it to rise from; 0x05 holds data and CD high with the clock
  // low throughout; in the last case bit 1 toggles, but --pins names it as data and puts the clock
  // on bit 0, which stays low.
  const struct {
    const char* name;
    QByteArray capture;
    QStringList pins;
  } cases[] = {
      {"one sample", QByteArray(1, '\0'), {}},
      {"no clock", QByteArray(5000, '\x05'), {}},
      {"clock on another bit", QByteArray("\x00\x02", 2).repeated(1500), {"--pins", "data=1,clock=0,cd=2,cs=3"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(run(QStringList{"decode", write("c.bin", test.capture)} + test.pins),
              cli::kExitFaults);
    EXPECT_EQ(console.lines.last(), "no clock edge: check --pins");
    // A capture with no edge has no faulty bit to list either, so it must not be summed up as free
    // of faults.
    EXPECT_FALSE(console.lines.contains("no faults"));
  }
}

TEST_F(DecodeCommand, AnEmptyMissingOrUnwritableFileIsStatusThree) {
  EXPECT_EQ(run({"decode", write("empty.bin", QByteArray())}), cli::kExitFile);
  EXPECT_EQ(console.errors,
            QStringList{"the capture " + dir.filePath("empty.bin") + " holds no sample"});
  EXPECT_EQ(run({"decode", dir.filePath("none.bin")}), cli::kExitFile);
  EXPECT_TRUE(console.errors.first().startsWith("cannot read the capture"))
      << errors().toStdString();
  // A directory exists but cannot be read as a file, and must give the same message as a missing
  // one.
  EXPECT_EQ(run({"decode", dir.path()}), cli::kExitFile);
  EXPECT_TRUE(console.errors.first().startsWith("cannot read the capture"))
      << errors().toStdString();
  // The capture itself is valid here, so the status comes from the screenshot, whose directory
  // does not exist.
  const QString capture = write("c.bin", commandSamples({0xAF}));
  EXPECT_EQ(run({"decode", capture, "--screenshot", dir.filePath("no/such/dir/shot.png")}),
            cli::kExitFile);
  EXPECT_TRUE(console.errors.first().startsWith("cannot write the screenshot"));
}

}  // namespace
}  // namespace dogs
