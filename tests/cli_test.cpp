// The command line from argv to exit status: each command's complete wire
// traffic against the display code the window uses, the simulated display's
// picture and the screenshot, the frame stream's pacing and stops, and every
// kind of failure. The commands run in this process with a recording console.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "cli/command_line.h"
#include "cli/numbers.h"
#include "cli/screenshot.h"
#include "convert/frame_formats.h"
#include "display/controller.h"
#include "display/frame_stream.h"
#include "display/simulated_bridge.h"
#include "display/transfer.h"
#include "fakes.h"
#include "gif_builder.h"
#include "image/frame_buffer.h"
#include "recording_console.h"
#include "scratch_files.h"
#include "text/text_writer.h"

namespace dogs {
namespace {

using testing::RecordingBridge;
using testing::RecordingConsole;
using testing::Samples;
using Frame = std::array<std::uint8_t, 1024>;

// Hands the session a bridge that the test keeps: the session deletes what the
// factory makes, and the test looks at the calls afterwards.
class BorrowedBridge : public Bridge {
 public:
  // Keeps a reference and owns nothing, so when the session destroys this wrapper the inner bridge
  // and the calls it recorded stay. The inner bridge has to outlive the session; the fixture makes
  // sure of that by holding it as a member.
  explicit BorrowedBridge(Bridge& inner) : inner_(inner) {}
  Status open(int index, DeviceHandle& handle) override { return inner_.open(index, handle); }
  Status setBaudRate(DeviceHandle handle, std::uint32_t baud) override {
    return inner_.setBaudRate(handle, baud);
  }
  Status setBitMode(DeviceHandle handle, PinMask mask, BitMode mode) override {
    return inner_.setBitMode(handle, mask, mode);
  }
  // The parameter type is written dogs::Samples because the using declaration above makes plain
  // Samples mean testing::Samples in this namespace, which is another type. Without the qualifier
  // the override would not match the base class.
  Status write(DeviceHandle handle, dogs::Samples samples, std::uint32_t& written) override {
    return inner_.write(handle, samples, written);
  }
  Status close(DeviceHandle handle) override { return inner_.close(handle); }
  // The commands see only this wrapper, so the text a test puts in bridge.reason can reach the
  // console's second error line, such as "write: usb bulk write failed (-1)", only if this call is
  // forwarded like the others.
  BridgeReason lastError() const override { return inner_.lastError(); }

 private:
  Bridge& inner_;
};

// A clock that never sleeps: it jumps to each due time and keeps the waits.
class FakeClock : public cli::FrameClock {
 public:
  // The time moves only inside waitUntil. However long a command computes or writes between two
  // frames, the clock stands still, which is why the tests can expect exact waits such as 0, 40,
  // 40.
  Clock::time_point now() override { return now_; }
  // The distance is recorded before the clock jumps, so an entry is the gap as the caller saw it.
  // A due time that is already reached gives 0 or less and leaves the clock where it is. The
  // result is false once a stop has arrived, even when it arrived in this very wait, so the caller
  // must not send the frame it was waiting for.
  bool waitUntil(Clock::time_point until) override {
    waits.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(until - now_).count());
    // The size already includes the present wait: with stopAtWait = 5 the fifth call sets the flag
    // and returns false. Nothing here clears the flag again, so a test that runs a second command
    // after a stop has to put in a new FakeClock.
    if (stopAtWait > 0 && static_cast<int>(waits.size()) >= stopAtWait) stopped = true;
    if (until > now_) now_ = until;
    return !stopped;
  }
  bool stopRequested() override { return stopped; }

  // A frame that is due at once leaves a 0 here, so the list has one entry for each wait asked
  // for, not one for each pause. Three frames at 25 a second give 0, 40, 40.
  std::vector<long long> waits;  // milliseconds from now to each due time
  int stopAtWait = 0;            // a stop arrives during this wait (1-based); 0: never
  // Tests may also set this directly, to let a stop arrive while a frame is being read instead of
  // during a wait.
  bool stopped = false;

 private:
  // Starts at the clock's epoch. The value itself does not matter, since the tests look only at
  // differences between time points.
  Clock::time_point now_{};
};

// Byte i is i * 37 + seed * 11, cut to eight bits: seed 3 begins 33, 70, 107. Two seeds differ by
// the same amount in each byte, so seeds 1 and 9, which are 88 apart, differ in all eight pages
// and a change from one to the other touches the whole frame. The hidden columns get lit pixels
// too.
Frame patterned(int seed) {
  Frame frame{};
  for (std::size_t i = 0; i < frame.size(); ++i)
    frame[i] = static_cast<std::uint8_t>(i * 37 + static_cast<std::size_t>(seed) * 11);
  return frame;
}

// The last element, or an empty one: a failed expectation must not crash the test.
template <typename T>
T lastOf(const std::vector<T>& items) {
  // T has to be default constructible. After a command that made no calls, a check for "close"
  // then compares with an empty string and fails with a readable message, where back() on an empty
  // vector would be undefined behaviour.
  return items.empty() ? T() : items.back();
}

// A capture file does not mark where one write ends and the next begins, so the recorded writes
// are put end to end before they are compared with it or fed to the model.
Samples joined(const std::vector<Samples>& writes) {
  Samples all;
  for (const auto& write : writes) all.insert(all.end(), write.begin(), write.end());
  return all;
}

// The window's side: the same steps on a recording bridge.
RecordingBridge windowDoes(const std::function<void(DisplayLink&)>& steps) {
  // The steps have to begin with Start and leave closing to this helper. That way names() ends
  // with the same close call that a command makes when it finishes, and the two call lists can be
  // compared whole. The result of the close is dropped because no test lets this bridge refuse
  // anything.
  RecordingBridge bridge;
  DisplayLink link(bridge);
  steps(link);
  (void)link.Schliessen();
  return bridge;
}

// The module's picture after the given samples.
ControllerModel modelAfter(const Samples& samples) {
  // Begins with a fresh model, so the picture depends on the given samples alone. They must
  // therefore include the start-up write; a later part of the traffic by itself would be read
  // without the state that the start-up set.
  ControllerModel model;
  model.feed(samples);
  return model;
}

// The frame as a picture file of the given format, as a paint program would
// save it: 128 x 64, lit pixels black, the rest white.
QByteArray pictureFile(const Frame& frame, const char* format) {
  // Display memory is read here pixel by pixel: byte (y / 8) * 128 + x holds eight rows of column
  // x, the lowest bit on top. Pixel (50, 63) is byte 7 * 128 + 50 = 946, bit 7. The shift binds
  // tighter than the & 1, so the bit is moved down first and then masked.
  QImage image(128, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x)
      image.setPixel(
          x, y,
          (frame[(y / 8) * 128 + x] >> (y % 8) & 1) != 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  // The image is saved through a QBuffer into memory, so one helper serves files and standard
  // input alike. The check is an EXPECT because GoogleTest's ASSERT macros return without a value
  // and cannot stand in a function that returns one.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format)) << format;
  return bytes;
}

// The frame whose pixel (x, y) is lit where `lit` says so.
Frame frameWhere(const std::function<bool(int x, int y)>& lit) {
  // The reverse of the bit lookup in pictureFile: for pixel (9, 36) it sets bit 4 in byte 4 * 128
  // + 9. The predicate is asked for all 128 columns, so an expectation about the visible part has
  // to say x < 102 itself.
  Frame frame{};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x)
      if (lit(x, y))
        frame[static_cast<std::size_t>((y / 8) * 128 + x)] |=
            static_cast<std::uint8_t>(1U << (y % 8));
  return frame;
}

// GoogleTest builds this fixture anew for each test, but inside one test the bridge, the console
// and the clock keep what earlier runs left in them. A test that runs several commands has to
// replace them in between, or it compares the traffic and the messages of all runs together.
struct CommandLine : ::testing::Test {
  // Runs `dogs102-usb ARGS` against the recording bridge.
  int run(QStringList arguments) {
    // The context is made anew for each run from the fixture's members, so a test sets listing,
    // rawArguments or the clock before it calls run. The argument list is taken by value: putting
    // the program's name in front, where argv has it, does not change the caller's list.
    cli::CommandContext context;
    context.hardware = [this](const SessionOptions& options) {
      // Only a command that wants real hardware calls this factory, so asked keeps the options of
      // the last such run. A simulated run leaves both asked and the recording bridge untouched,
      // which the tests use as proof that no hardware was opened.
      asked = options;
      return std::make_unique<BorrowedBridge>(bridge);
    };
    context.listBridges = listing;
    context.clock = &clock;
    context.rawArguments = rawArguments;
    arguments.prepend("dogs102-usb");
    return cli::runCommandLine(arguments, console, context);
  }
  QString write(const QString& name, const QByteArray& bytes) {
    return testing::writeFile(dir.filePath(name), bytes);
  }
  // A .lcd file is the frames end to end, 1024 bytes each, without a header. One frame makes a
  // single picture and several make an animation, and the two go through different sending code.
  QString lcd(const QString& name, std::initializer_list<Frame> frames) {
    QByteArray bytes;
    for (const Frame& frame : frames)
      bytes.append(reinterpret_cast<const char*>(frame.data()), 1024);
    return write(name, bytes);
  }
  QByteArray read(const QString& path) { return testing::readFile(path); }
  QString errors() const { return console.errors.join('\n'); }

  QTemporaryDir dir;
  RecordingBridge bridge;
  RecordingConsole console;
  FakeClock clock;
  SessionOptions asked;
  // Left null unless a test sets it, which to the list command means a program built without USB
  // support.
  std::function<BridgeListing()> listing;
  QList<QByteArray> rawArguments;  // the arguments as bytes, as the program has them
};

// ---- each command's wire traffic, as the window makes it

struct CommandCase {
  const char* name;
  QStringList arguments;  // "PICTURE" stands for a one-frame .lcd file, "PNG" for the same as a PNG
  std::function<void(DisplayLink&)> window;
};

// GoogleTest finds PrintTo through the type of its argument, so it has to stay in the same
// namespace as CommandCase. Without it a failing case is described by the raw bytes of the struct.
void PrintTo(const CommandCase& test, std::ostream* out) { *out << test.name; }

// Has lit pixels in the columns beyond 101 as well, so a command that dropped or shifted the
// hidden part would differ from the window's writes.
const Frame kPicture = patterned(3);

class Commands : public CommandLine, public ::testing::WithParamInterface<CommandCase> {
 protected:
  // The table of cases is built when no fixture and no temporary directory exist yet, so it can
  // hold only placeholder words. They become real paths here, where the files are also written.
  // The words are compared whole, so an argument that merely contains one of them is left alone.
  QStringList arguments() {
    QStringList result = GetParam().arguments;
    for (QString& argument : result) {
      if (argument == "PICTURE") argument = lcd("picture.lcd", {kPicture});
      if (argument == "PNG") argument = write("picture.png", pictureFile(kPicture, "PNG"));
    }
    return result;
  }
};

// The command and the window's own functions each drive a recording bridge, and their calls have
// to agree in name, order and content. Comparing the list of writes, not just the joined samples,
// also catches traffic that is split differently. Baud rate and device index are checked against
// fixed values, because these are the defaults the command line itself has to supply.
TEST_P(Commands, MakeTheWindowsCallsAndWritesExactly) {
  ASSERT_EQ(run(arguments()), cli::kExitOk) << errors().toStdString();
  const RecordingBridge expected = windowDoes(GetParam().window);
  EXPECT_EQ(bridge.names(), expected.names());
  EXPECT_EQ(bridge.writes(), expected.writes());
  EXPECT_EQ(bridge.baudRates, std::vector<std::uint32_t>{38400});
  EXPECT_EQ(bridge.bitModes, expected.bitModes);
  EXPECT_EQ(bridge.openIndexes, std::vector<int>{0});
  EXPECT_TRUE(console.errors.isEmpty()) << errors().toStdString();
}

// The checks build on each other: the capture has to equal what the window's functions write,
// those samples give the expected picture through the model, and the screenshot has to equal that
// picture. An error in the simulated path therefore shows up either as wrong samples or as a wrong
// picture.
TEST_P(Commands, SimulatedTheyCaptureTheSameSamplesAndTheScreenshotShowsTheModel) {
  const QString capture = dir.filePath("wire.bin");
  const QString screenshot = dir.filePath("shot.png");
  ASSERT_EQ(run(arguments() << "--simulate"
                            << "--capture" << capture << "--screenshot" << screenshot),
            cli::kExitOk)
      << errors().toStdString();
  EXPECT_TRUE(bridge.calls.empty());  // the hardware was not asked

  const Samples expected = joined(windowDoes(GetParam().window).writes());
  const QByteArray captured = read(capture);
  EXPECT_EQ(Samples(captured.begin(), captured.end()), expected);

  const ControllerModel model = modelAfter(expected);
  // The model must have counted no oddity, so the traffic is well formed as well as giving the
  // right picture in the end.
  EXPECT_EQ(model.oddities().total(), 0U);
  QImage picture;
  ASSERT_TRUE(picture.loadFromData(read(screenshot), "PNG"));
  ASSERT_EQ(picture.size(), QSize(102, 64));
  // Counts black pixels so that two blank pictures cannot pass as a match: if a drawing command
  // sent nothing visible, screenshot and model would agree in each pixel and only this count would
  // tell.
  int lit = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 102; ++x) {
      const QRgb pixel = picture.pixel(x, y);
      // Each pixel has to be pure black or pure white. Without this check a grey pixel would count
      // as unlit in the comparison that follows and would go unnoticed.
      ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255)) << x << "," << y;
      EXPECT_EQ(pixel == qRgb(0, 0, 0), model.visiblePixel(x, y)) << x << "," << y;
      lit += pixel == qRgb(0, 0, 0);
    }
  }
  // clear and set leave the blank memory of the simulated module blank.
  if (std::string(GetParam().name) != "clear" && !std::string(GetParam().name).starts_with("set")) {
    EXPECT_GT(lit, 0);
  }
}

// The name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits and underscores. It also decides whether a picture is expected: a case called
// "clear", or one that begins with "set", is excused from having lit pixels.
std::string commandName(const ::testing::TestParamInfo<CommandCase>& test) {
  return test.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Window, Commands,
    ::testing::Values(
        CommandCase{"clear",
                    {"clear"},
                    [](DisplayLink& link) {
                      Start(link);
                      LCDloeschen(link);
                    }},
        CommandCase{"send",
                    {"send", "PICTURE"},
                    [](DisplayLink& link) {
                      Start(link);
                      Bildschreiben(link, kPicture);
                    }},
        // A picture, converted: black is lit, and 128 x 64 lands 1:1, hidden columns included.
        CommandCase{"send_png",
                    {"send", "PNG"},
                    [](DisplayLink& link) {
                      Start(link);
                      Bildschreiben(link, kPicture);
                    }},
        CommandCase{"text",
                    {"text", "HALLO 2026"},
                    [](DisplayLink& link) {
                      Start(link);
                      Textcursor cursor;
                      TextWriter(link, cursor).Textschreiben(U"HALLO 2026");
                    }},
        // 0 is a value like any other: contrast 0 and scroll line 0 are sent,
        // in one write after Start.
        CommandCase{"set_zero",
                    {"set", "--contrast", "0", "--scroll", "0"},
                    [](DisplayLink& link) {
                      Start(link);
                      const SettingValue settings[] = {{Setting::contrast, 0},
                                                       {Setting::scroll, 0}};
                      sendSettings(link, settings);
                    }},
        CommandCase{"set_scroll_zero",
                    {"set", "--scroll", "0"},
                    [](DisplayLink& link) {
                      Start(link);
                      const SettingValue settings[] = {{Setting::scroll, 0}};
                      sendSettings(link, settings);
                    }},
        // Past the end of the first line, after a clear.
        CommandCase{"text_clear",
                    {"text", "--clear", "ABCDEFGHIJKLMNOPQRS"},
                    [](DisplayLink& link) {
                      Start(link);
                      LCDloeschen(link);
                      // The cursor starts at its initial position, as the command's does after its
                      // clear. The text has 19 characters and a line holds 16, so the last three
                      // have to continue on the second line, which is the step this case adds to
                      // the plain text case.
                      Textcursor cursor;
                      TextWriter(link, cursor).Textschreiben(U"ABCDEFGHIJKLMNOPQRS");
                    }}),
    commandName);

TEST_F(CommandLine, APictureShowsItsOwnPixelsAndTheScreenshotIsTheSameEveryTime) {
  Frame frame{};
  frame[0] = 0x01;             // (0, 0)
  frame[101] = 0x80;           // (101, 7): the last visible column
  frame[102] = 0xFF;           // column 102: in memory, not on the glass
  frame[7 * 128 + 50] = 0x80;  // (50, 63)
  const QString picture = lcd("dots.lcd", {frame});
  const QString first = dir.filePath("first.png"), second = dir.filePath("second.png");
  // The same command is run twice into two files, which then have to agree byte for byte, not just
  // pixel for pixel. That is what makes screenshots usable for comparing files in scripts.
  ASSERT_EQ(run({"send", picture, "--simulate", "--screenshot", first}), cli::kExitOk);
  ASSERT_EQ(run({"send", picture, "--simulate", "--screenshot", second}), cli::kExitOk);
  const QByteArray png = read(first);
  EXPECT_EQ(png, read(second));

  QImage image;
  ASSERT_TRUE(image.loadFromData(png, "PNG"));
  // The pixels are gathered row by row, so the expected list is ordered by y and then x: (101, 7)
  // comes before (50, 63).
  std::vector<std::pair<int, int>> lit;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 102; ++x)
      if (image.pixel(x, y) == qRgb(0, 0, 0)) lit.emplace_back(x, y);
  EXPECT_EQ(lit, (std::vector<std::pair<int, int>>{{0, 0}, {101, 7}, {50, 63}}));

  // The critical chunks and the pixel size only: no time stamp, no text,
  // nothing that could differ from one run to the next.
  std::vector<QByteArray> chunks;
  // Walks the PNG chunk by chunk. After the 8-byte signature each chunk has a 4-byte big-endian
  // length, a 4-byte type, the data and a 4-byte checksum, hence the step of 12 plus the length.
  // The IHDR chunk has 13 data bytes, so the walk goes from 8 to 33. The loop condition makes sure
  // that length and type can still be read.
  for (qsizetype at = 8; at + 8 <= png.size();) {
    const auto length = qFromBigEndian<quint32>(png.constData() + at);
    chunks.push_back(png.mid(at + 4, 4));
    at += 12 + static_cast<qsizetype>(length);
  }
  EXPECT_EQ(chunks, (std::vector<QByteArray>{"IHDR", "PLTE", "pHYs", "IDAT", "IEND"}));
}

// ---- animations: the faster wire form, pacing, loops, stops

// Frames whose pages differ as the tests need: B changes page 4 of A, C is B.
const Frame kA = patterned(1);
// Needs kA to be initialized first, which the order of definition within the file guarantees. The
// exclusive or flips the bit whatever it was, so B surely differs from A, and in one pixel only:
// column 9, row 4 * 8 + 4 = 36, in page 4.
const Frame kB = [] {
  Frame frame = kA;
  frame[4 * 128 + 9] ^= 0x10;
  return frame;
}();
const Frame kC = kB;

// Start, then the frames through the frame stream, as the expected traffic.
RecordingBridge streamed(std::initializer_list<Frame> frames) {
  // A single FrameStream takes all the frames, because it has to know the frame before in order to
  // leave out unchanged pages. A new stream for each frame would have nothing to compare with. To
  // repeat an animation in an expectation, list its frames again in the same call.
  return windowDoes([&](DisplayLink& link) {
    Start(link);
    FrameStream stream(link);
    for (const Frame& frame : frames) (void)stream.send(frame);
  });
}

// A page takes 131 * 24 = 3144 samples in the faster form, so the whole first frame is one write
// of 25152 and B is one of 3144. C equals B and sends nothing, yet it keeps its place in time:
// there are three waits for two picture writes.
TEST_F(CommandLine, AnAnimationSendsOnlyChangedPagesOneWriteAFrameAtTheFilesPace) {
  ASSERT_EQ(run({"send", lcd("anim.lcd", {kA, kB, kC})}), cli::kExitOk) << errors().toStdString();
  const RecordingBridge expected = streamed({kA, kB, kC});
  EXPECT_EQ(bridge.names(), expected.names());
  EXPECT_EQ(bridge.writes(), expected.writes());
  ASSERT_EQ(bridge.writes().size(), 3U);  // start-up, A whole, B's one page; C none
  EXPECT_EQ(bridge.writes()[1].size(), 8U * 131 * 24);
  EXPECT_EQ(bridge.writes()[2].size(), 131U * 24);
  EXPECT_EQ(clock.waits,
            (std::vector<long long>{0, 100, 100}));  // 100 ms a frame, none after the last
}

// At 25 frames a second a frame lasts 1000 / 25 = 40 ms, and the step from the last frame to the
// first of the next pass takes as long as the others. The stream goes on across passes, so the
// second A sends only page 4, not a whole picture again.
TEST_F(CommandLine, FpsAndLoopSetThePaceAndTheRepeats) {
  ASSERT_EQ(run({"send", lcd("anim.lcd", {kA, kB, kC}), "--fps", "25", "--loop", "2"}),
            cli::kExitOk);
  EXPECT_EQ(bridge.writes(), streamed({kA, kB, kC, kA, kB, kC}).writes());
  EXPECT_EQ(clock.waits, (std::vector<long long>{0, 40, 40, 40, 40, 40}));
  EXPECT_EQ(lastOf(bridge.names()), "close");
}

// The waits count A, B, d, A, B, so the fifth belongs to the second B. The stop arrives there: B
// is skipped and the last frame, d, is sent in its place. However the loop is ended, the display
// is left with the animation's final picture.
TEST_F(CommandLine, AStopEndsAnEndlessLoopOnTheLastFrameWithTheBridgeClosed) {
  const Frame d = patterned(9);
  clock.stopAtWait = 5;  // during the wait before the second pass's second frame
  const QString screenshot = dir.filePath("shot.png");
  ASSERT_EQ(run({"send", lcd("anim.lcd", {kA, kB, d}), "--loop", "0"}), cli::kExitOk);
  EXPECT_EQ(bridge.writes(), streamed({kA, kB, d, kA, d}).writes());
  EXPECT_EQ(lastOf(bridge.names()), "close");

  // The same on the simulated display: it ends showing the last frame.
  clock = FakeClock();
  // The new clock put in just before matters: the old one still has its stop flag set and its five
  // waits counted, so the second run would be stopped from the beginning. The bridge needs no
  // reset because the simulated run does not use it.
  clock.stopAtWait = 5;
  ASSERT_EQ(run({"send", dir.filePath("anim.lcd"), "--loop", "0", "--simulate", "--screenshot",
                 screenshot}),
            cli::kExitOk);
  QImage image;
  ASSERT_TRUE(image.loadFromData(read(screenshot), "PNG"));
  // The frame's bytes are copied into a Bildpuffer so that its lit function does the page and bit
  // arithmetic for the comparison.
  Bildpuffer last;
  std::copy(d.begin(), d.end(), last.bytes().begin());
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 102; ++x)
      ASSERT_EQ(image.pixel(x, y) == qRgb(0, 0, 0), last.lit(x, y)) << x << "," << y;
}

// One frame goes out in the window's Bildschreiben form and not in the form the frame stream uses
// for animations. The empty list of waits shows that the clock is not consulted at all, so --loop
// 3 does not repeat the picture.
TEST_F(CommandLine, ASinglePictureIgnoresTheAnimationOptions) {
  ASSERT_EQ(run({"send", lcd("one.lcd", {kA}), "--loop", "3", "--fps", "5"}), cli::kExitOk);
  EXPECT_EQ(bridge.writes(), windowDoes([](DisplayLink& link) {
                               Start(link);
                               Bildschreiben(link, kA);
                             }).writes());
  EXPECT_TRUE(clock.waits.empty());
}

// ---- send reads what convert reads

// Start, then the window's Bildschreiben of the frame.
RecordingBridge shownAlone(const Frame& frame) {
  return windowDoes([&](DisplayLink& link) {
    Start(link);
    Bildschreiben(link, frame);
  });
}

TEST_F(CommandLine, EveryInputConvertReadsShowsTheSamePicture) {
  const std::string cSource =
      convert::cSourceData(std::vector{convert::Frame{kPicture}}, "picture", true);
  std::vector<std::pair<QString, QByteArray>> inputs = {
      {"picture.lcd", QByteArray(reinterpret_cast<const char*>(kPicture.data()), 1024)},
      {"picture.h", QByteArray::fromStdString(cSource)},
      {"picture.png", pictureFile(kPicture, "PNG")},
      {"picture.bmp", pictureFile(kPicture, "BMP")},
      {"picture.pbm", pictureFile(kPicture, "PBM")},
      {"picture.xbm", pictureFile(kPicture, "XBM")},
      {"picture.tif", pictureFile(kPicture, "TIFF")},  // through an image format plugin
      {"picture.jpg", pictureFile(kPicture, "PNG")},   // the content counts, not the name
      {"picture", pictureFile(kPicture, "BMP")},
  };
  // The GIF is built from palette indexes, one for each pixel, row by row: 0 is black and 1 is
  // white. A lit bit therefore becomes 0, the opposite of its value in display memory.
  std::vector<int> pixels;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x)
      pixels.push_back((kPicture[(y / 8) * 128 + x] >> (y % 8) & 1) != 0 ? 0 : 1);
  inputs.emplace_back("picture.gif",
                      QByteArray::fromStdString(testing::gif(128, 64, {{pixels, 10}})));

  const RecordingBridge expected = shownAlone(kPicture);
  // Bridge and console are replaced before each input, since the writes are compared with those of
  // one single run. The checks in the loop are EXPECTs, so one format that fails does not keep the
  // remaining ones from being tried.
  for (const auto& [name, contents] : inputs) {
    bridge = RecordingBridge();
    console = RecordingConsole();
    EXPECT_EQ(run({"send", write(name, contents)}), cli::kExitOk)
        << name.toStdString() << ": " << errors().toStdString();
    EXPECT_EQ(bridge.writes(), expected.writes()) << name.toStdString();
    EXPECT_EQ(lastOf(bridge.names()), "close") << name.toStdString();
  }
}

TEST_F(CommandLine, TheConversionOptionsActAsInConvert) {
  // Four greys in diagonal stripes over the whole 128 x 64.
  constexpr int kGreys[] = {0, 100, 160, 255};
  // The four greys lie on both sides of the thresholds used: below 90 only 0 is lit, below the
  // default 128 also 100, and below 200 also 160. Pixel (6, 0) has (2 + 0) % 4 = 2, grey 160, so
  // it is lit at threshold 200 and with --invert, but not by default.
  const auto grey = [&](int x, int y) { return kGreys[(x / 3 + y / 2) % 4]; };
  QImage stripes(128, 64, QImage::Format_Grayscale8);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x) stripes.setPixel(x, y, qRgb(grey(x, y), grey(x, y), grey(x, y)));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(stripes.save(&buffer, "PNG"));
  const QString picture = write("stripes.png", png);
  const QString bits = lcd("bits.lcd", {kPicture});

  struct Case {
    QString input;
    QStringList options;
    std::function<bool(int x, int y)>
        lit;  // null: only as convert gives it, which differs from plain
  };
  // The picture without options. The dither cases have no formula of their own and only have to
  // differ from it, which shows that the option had an effect.
  const Frame plain = frameWhere([&](int x, int y) { return grey(x, y) < 128; });
  const Case cases[] = {
      {picture, {}, [&](int x, int y) { return grey(x, y) < 128; }},
      {picture, {"--threshold", "90"}, [&](int x, int y) { return grey(x, y) < 90; }},
      {picture, {"--threshold=200"}, [&](int x, int y) { return grey(x, y) < 200; }},
      {picture, {"--invert"}, [&](int x, int y) { return grey(x, y) >= 128; }},
      {picture, {"--visible"}, [&](int x, int y) { return grey(x, y) < 128 && x < 102; }},
      {picture, {"--dither", "floyd-steinberg"}, nullptr},
      {picture, {"--dither", "bayer4", "--invert"}, nullptr},
      // Display bits take invert and visible; threshold and dither leave them alone.
      {bits,
       {"--invert", "--visible", "--threshold", "10", "--dither", "atkinson"},
       [](int x, int y) { return x < 102 && (kPicture[(y / 8) * 128 + x] >> (y % 8) & 1) == 0; }},
  };
  // Each case runs convert first and then send with the same options. Where a formula is given,
  // convert's bytes have to match it; send is compared with whatever convert produced. So the
  // dithered cases too are checked for agreement, without writing down their patterns.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.options.join(' ').toStdString());
    console = RecordingConsole();
    ASSERT_EQ(run(QStringList{"convert", test.input, "-"} + test.options), cli::kExitOk)
        << errors().toStdString();
    ASSERT_EQ(console.out.size(), 1024);
    Frame converted{};
    std::copy(console.out.begin(), console.out.end(), converted.begin());
    if (test.lit) {
      EXPECT_EQ(converted, frameWhere(test.lit));
    } else {
      EXPECT_NE(converted, plain);
    }

    bridge = RecordingBridge();
    console = RecordingConsole();
    ASSERT_EQ(run(QStringList{"send", test.input} + test.options), cli::kExitOk)
        << errors().toStdString();
    EXPECT_EQ(bridge.writes(), shownAlone(converted).writes());
  }
}

// After the input's name, when a picture lights columns the module does not show.
const QString kHiddenNotice = QStringLiteral(
    ": notice: lit pixels in columns 102..127, which the module does not show (--fit scales the "
    "picture into the visible 102 x 64, --visible leaves those columns unlit)");

TEST_F(CommandLine, FitShowsHiddenColumnsAndAutoThresholdSplitsADarkPhoto) {
  // Black on white, the given width and 10 rows high; the left half in grey 20
  // and the right in grey 60: a dark photo that the default threshold lights whole.
  const auto png = [&](const QString& name, int width) {
    // Greys 20 and 60 are both under the default threshold of 128, so by default the whole picture
    // is lit. Threshold 40, or an automatic one, lights only the left half.
    QImage image(width, 10, QImage::Format_Grayscale8);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < width; ++x) image.setPixel(x, y, x < width / 2 ? qRgb(20, 20, 20) : qRgb(60, 60, 60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return write(name, bytes);
  };
  const QString wide = png("wide.png", 120);
  // Fitted to 102 columns, the height is 10 * 102 / 100 = 10.2, rounded to 10, and (64 - 10) / 2 =
  // 27 is the first row. The dark half then covers 51 columns instead of 50, which is what the
  // last case expects.
  const QString narrow = png("narrow.png", 100);
  struct Case {
    QString input;
    QStringList options;
    std::function<bool(int x, int y)> lit;
    bool notice = false;  // lit pixels in the hidden columns: one line on standard error
  };
  // With --invert only the picture's own area changes: the expected lit pixels end at column 119
  // and row 9, and the rest of the display stays unlit. At threshold 40 the lighter right half is
  // lit, columns 60 to 119, which reaches past 101 and so brings the notice.
  const Case cases[] = {
      {wide, {}, [](int x, int y) { return x < 120 && y < 10; }, true},
      {wide, {"--visible"}, [](int x, int y) { return x < 102 && y < 10; }},
      // 120 x 10 fitted: 102 x 9 from row 27, the whole picture in view.
      {wide, {"--fit"}, [](int x, int y) { return x < 102 && y >= 27 && y < 36; }},
      {wide, {"--threshold", "auto"}, [](int x, int y) { return x < 60 && y < 10; }},
      {wide, {"--invert", "--threshold", "40"},
       [](int x, int y) { return x >= 60 && x < 120 && y < 10; }, true},
      {narrow, {}, [](int x, int y) { return x < 100 && y < 10; }},
      {narrow, {"--fit", "--threshold=auto"},
       [](int x, int y) { return x < 51 && y >= 27 && y < 37; }},
  };
  for (const Case& test : cases) {
    const std::string what = (test.input + " " + test.options.join(' ')).toStdString();
    for (const char* command : {"convert", "send"}) {
      bridge = RecordingBridge();
      console = RecordingConsole();
      QStringList arguments{command, test.input};
      if (QString(command) == "convert") arguments << "-";
      ASSERT_EQ(run(arguments + test.options), cli::kExitOk) << what << errors().toStdString();
      if (QString(command) == "convert") {
        ASSERT_EQ(console.out.size(), 1024) << what;
        Frame converted{};
        std::copy(console.out.begin(), console.out.end(), converted.begin());
        EXPECT_EQ(converted, frameWhere(test.lit)) << what;
      } else {
        EXPECT_EQ(bridge.writes(), shownAlone(frameWhere(test.lit)).writes()) << what;
      }
      // The complete list of messages is compared, so a notice that is missing, doubled or given
      // for the wrong input fails. All the cases that expect one use the wide picture, hence its
      // path in front of the text.
      EXPECT_EQ(console.errors, test.notice ? QStringList{wide + kHiddenNotice} : QStringList())
          << command << " " << what;
    }
  }
  // The only word accepted in place of a number is auto itself; a longer word that begins with it
  // is a usage error.
  EXPECT_EQ(run({"convert", wide, "-", "--threshold", "automatic"}), cli::kExitUsage);
}

// Whether there is a notice depends on what kind of input it is. A picture of another size that
// reaches past column 101 was probably not meant to, while 128 x 64 pictures and display bits are
// laid out as the module's memory, hidden columns included, and stay silent.
TEST_F(CommandLine, HiddenColumnsGetOneNoticeAnInputAndNoneForDisplayMemory) {
  // 110 x 1, white but for the column given (black); -1: all white.
  const auto row = [](int black) {
    std::vector<int> pixels(110, 1);
    if (black >= 0) pixels[static_cast<std::size_t>(black)] = 0;
    return pixels;
  };
  // One lit pixel in column 105 is enough to call for a notice if the input were an ordinary
  // picture. The JPEG further down uses a block that starts at column 104 and is 16 rows high;
  // both are multiples of 8, the size of JPEG's blocks, so its edges do not run through a block
  // and blur.
  const Frame hidden = frameWhere([](int x, int y) { return x == 105 && y == 0; });
  // A block, so that it outlives JPEG's loss.
  const QByteArray memoryJpeg =
      pictureFile(frameWhere([](int x, int y) { return x >= 104 && y < 16; }), "JPEG");
  const std::string cSource = convert::cSourceData(
      std::vector{convert::Frame{hidden}, convert::Frame{hidden}}, "bits", true);
  const QByteArray lcdBytes =
      QByteArray(reinterpret_cast<const char*>(hidden.data()), 1024).repeated(2);
  struct Case {
    const char* what;
    QString input;
    QByteArray standardInput;  // for "-"
    bool notice;
  };
  // The picture is 110 x 1, so it is not taken for display memory. Frames one and three are black
  // in columns 105 and 107, both hidden, and the second in column 3. A program that checked frame
  // by frame without remembering would print two notices here.
  const QByteArray animation = QByteArray::fromStdString(
      testing::gif(110, 1, {{row(105), 10}, {row(3), 10}, {row(107), 10}}));
  const Case cases[] = {
      {"an animation lit there in two of three frames: once", write("anim.gif", animation), {},
       true},
      {"an animation lit only in view",
       write("shown.gif",
             QByteArray::fromStdString(testing::gif(110, 1, {{row(101), 10}, {row(-1), 10}}))),
       {},
       false},
      {"a picture on standard input", "-", animation, true},
      // Display memory laid out as such: as this program writes it, or as display bits.
      {"a 128 x 64 picture", write("memory.png", pictureFile(hidden, "PNG")), {}, false},
      {"a 128 x 64 picture on standard input", "-", pictureFile(hidden, "PBM"), false},
      {"a 128 x 64 JPEG", write("memory.jpg", memoryJpeg), {}, false},
      {"a 128 x 64 JPEG on standard input", "-", memoryJpeg, false},
      {"display bits on standard input", "-", lcdBytes, false},
      {"a .lcd file", write("bits.lcd", lcdBytes), {}, false},
      {"C source", write("bits.h", QByteArray::fromStdString(cSource)), {}, false},
  };
  for (const Case& test : cases) {
    for (const char* command : {"convert", "send"}) {
      SCOPED_TRACE(std::string(command) + ": " + test.what);
      bridge = RecordingBridge();
      console = RecordingConsole();
      // Set for each case, but read only where the input is "-"; for the others it is empty and
      // the path is used.
      console.input = test.standardInput;
      QStringList arguments{command, test.input};
      if (QString(command) == "convert") arguments << dir.filePath("out.png");
      ASSERT_EQ(run(arguments), cli::kExitOk) << errors().toStdString();
      EXPECT_EQ(console.errors,
                test.notice ? QStringList{test.input + kHiddenNotice} : QStringList());
    }
  }
}

TEST_F(CommandLine, AnAnimatedGifPlaysItsFramesWithTheirOwnDelays) {
  // 8 x 2 pixels; 0 is black, 1 white. The second frame has no delay of its own.
  const std::vector<int> one = {0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0};
  const std::vector<int> two(16, 0);
  std::vector<int> three(16, 1);
  three.back() = 0;
  const QString anim =
      write("anim.gif",
            QByteArray::fromStdString(testing::gif(8, 2, {{one, 5}, {two, -1}, {three, 20}})));
  const auto frameOf = [](const std::vector<int>& pixels) {
    return frameWhere([&](int x, int y) {
      return x < 8 && y < 2 && pixels[static_cast<std::size_t>(y * 8 + x)] == 0;
    });
  };
  const Frame a = frameOf(one), b = frameOf(two), c = frameOf(three);

  // GIF counts delays in hundredths of a second, so 5 and 20 are 50 and 200 ms. Each wait is the
  // delay of the frame before it: nothing before the first, then 50, 100 and 200, and in the
  // second pass 50 and 100. The last frame's own 200 ms are not waited for once the final pass is
  // over.
  ASSERT_EQ(run({"send", anim, "--loop", "2"}), cli::kExitOk) << errors().toStdString();
  EXPECT_EQ(bridge.writes(), streamed({a, b, c, a, b, c}).writes());
  // 50 ms, 100 ms where none is given, then the last frame's 200 ms before the second pass.
  EXPECT_EQ(clock.waits, (std::vector<long long>{0, 50, 100, 200, 50, 100}));
  EXPECT_EQ(lastOf(bridge.names()), "close");
}

// ---- stream

QByteArray framesBytes(std::initializer_list<Frame> frames) {
  QByteArray bytes;
  for (const Frame& frame : frames) bytes.append(reinterpret_cast<const char*>(frame.data()), 1024);
  return bytes;
}

// The names are compared with a stream of all four frames and the writes with a stream of only A
// and B. Together they show that the two repeats cause no bridge call. Each frame still passes
// through the clock, hence four waits of 0, since without --fps a frame is due as soon as it is
// read.
TEST_F(CommandLine, StreamSendsOnePageForAOnePageChangeAndNothingForARepeat) {
  console.input = framesBytes({kA, kB, kC, kC});
  ASSERT_EQ(run({"stream"}), cli::kExitOk) << errors().toStdString();
  EXPECT_EQ(bridge.names(), streamed({kA, kB, kC, kC}).names());
  EXPECT_EQ(bridge.writes(), streamed({kA, kB}).writes());
  EXPECT_EQ(lastOf(bridge.writes()).size(), 131U * 24);
  EXPECT_EQ(clock.waits, std::vector<long long>(4, 0));  // each frame at once
}

TEST_F(CommandLine, StreamPacesFramesWithFps) {
  console.input = framesBytes({kA, kB, kA});
  ASSERT_EQ(run({"stream", "--fps", "10"}), cli::kExitOk);
  EXPECT_EQ(clock.waits, (std::vector<long long>{0, 100, 100}));
  EXPECT_EQ(bridge.writes(), streamed({kA, kB, kA}).writes());
}

TEST_F(CommandLine, AShortLastFrameIsAnInputErrorAfterTheFramesBeforeItAreShown) {
  // Two whole frames and 500 bytes of a third. The message counts frames from 1, hence "frame 3",
  // and the screenshot has to show B: the incomplete frame is dropped whole and not shown in part.
  console.input = framesBytes({kA, kB}) + QByteArray(500, '\x55');
  const QString screenshot = dir.filePath("shot.png");
  EXPECT_EQ(run({"stream", "--simulate", "--screenshot", screenshot}), cli::kExitFile);
  EXPECT_EQ(console.errors, QStringList{"standard input ended inside frame 3 (500 of 1024 bytes)"});
  QImage image;
  ASSERT_TRUE(image.loadFromData(read(screenshot), "PNG"));
  Bildpuffer shown;
  std::copy(kB.begin(), kB.end(), shown.bytes().begin());
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 102; ++x)
      ASSERT_EQ(image.pixel(x, y) == qRgb(0, 0, 0), shown.lit(x, y)) << x << "," << y;

  console = RecordingConsole();
  // The shortest possible remainder, one byte, and on the bridge instead of the simulated display.
  // The frame before it is sent and the bridge is closed properly, although the status reports an
  // error.
  console.input = framesBytes({kA}) + QByteArray(1, '\0');
  EXPECT_EQ(run({"stream"}), cli::kExitFile);
  EXPECT_EQ(bridge.writes(), streamed({kA}).writes());
  EXPECT_EQ(lastOf(bridge.names()), "close");
}

// Started with standard input closed (`<&-`), a command that reads it says so
// before the bridge is opened, instead of showing an empty stream or picture.
TEST_F(CommandLine, AClosedStandardInputIsAnErrorBeforeTheBridgeIsOpened) {
  struct Case {
    QStringList arguments;
    QString error;
  };
  for (const Case& c : {Case{{"stream"}, "stream: standard input is closed"},
                        Case{{"send", "-"}, "-: standard input is closed"}}) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    console.errors.clear();
    // The failure is in place before anything is read. With no reads and no bridge calls recorded,
    // the command must have asked about standard input first, before it touched the display.
    console.failure = "standard input is closed";
    EXPECT_EQ(run(c.arguments), cli::kExitFile);
    ASSERT_FALSE(console.errors.isEmpty());
    EXPECT_EQ(console.errors.first(), c.error);
    EXPECT_EQ(console.reads, 0);
    EXPECT_TRUE(bridge.calls.empty());
  }
}

// A read of standard input that fails is no end of the stream: the frames
// before it are shown, then the reason, with status 3.
TEST_F(CommandLine, AFailedReadEndsTheStreamWithItsReasonAndStatusThree) {
  console.input = framesBytes({kA});
  console.failure = "cannot read standard input: input/output error of the device";
  console.failAfterReads = 2;  // the frame, then the failure
  EXPECT_EQ(run({"stream"}), cli::kExitFile);
  EXPECT_EQ(console.errors,
            QStringList{"stream: cannot read standard input: input/output error of the device"});
  EXPECT_EQ(bridge.writes(), streamed({kA}).writes());
  EXPECT_EQ(lastOf(bridge.names()), "close");
}

TEST_F(CommandLine, AStopEndsTheStreamAndClosesTheBridge) {
  console.input = framesBytes({kA, kB, kA, kB});
  // The argument is the number of reads already done, so 2 means the third frame is being read.
  // That frame still arrives complete, but the stop is noticed before it is sent: only A and B
  // reach the bridge. A stop is a normal end with status 0.
  console.onRead = [this](int before) {
    if (before == 2) clock.stopped = true;  // while the third frame is being read
  };
  EXPECT_EQ(run({"stream"}), cli::kExitOk);
  EXPECT_EQ(bridge.writes(), streamed({kA, kB}).writes());
  EXPECT_EQ(lastOf(bridge.names()), "close");
}

// ---- options that reach the bridge

TEST_F(CommandLine, DeviceAndBaudReachTheSessionWindowDefaultsOtherwise) {
  // The device text is checked in the session's options because the recording bridge has no part
  // in finding a device; the baud rate is checked at the bridge itself. The second run shows that
  // no option means an empty device, so the first run's value is not carried over.
  ASSERT_EQ(run({"clear", "--device", "s:0x0403:0x6001:A10KZP5Q", "--baud", "115200"}),
            cli::kExitOk);
  EXPECT_EQ(asked.device, "s:0x0403:0x6001:A10KZP5Q");
  EXPECT_EQ(bridge.baudRates, std::vector<std::uint32_t>{115200});
  bridge = RecordingBridge();
  ASSERT_EQ(run({"clear"}), cli::kExitOk);
  EXPECT_EQ(asked.device, "");
  EXPECT_EQ(bridge.baudRates, std::vector<std::uint32_t>{38400});
  bridge = RecordingBridge();
  ASSERT_EQ(run({"clear", "--baud", "+9600"}), cli::kExitOk) << errors().toStdString();
  EXPECT_EQ(bridge.baudRates, std::vector<std::uint32_t>{9600});
}

// ---- numeric option values: one reader for all

TEST(Numbers, WholeNumbersTakeOneFormAndNameTheRangeTheyMiss) {
  struct Case {
    // The message has to be complete and stays empty when the number is accepted. With kNoLimit as
    // the upper bound the hint says "0 or more" instead of naming a range.
    const char* text;
    long long min, max;
    std::optional<long long> value;
    const char* error;  // the whole message when refused
  };
  // Numbers too long for a long long are still reported as too large or too small, according to
  // their sign, and not as something that is no number. The form is checked strictly: one sign at
  // most, leading zeros allowed, no spaces, no hexadecimal.
  const Case cases[] = {
      {"5", 0, 255, 5, ""},
      {"+5", 0, 255, 5, ""},
      {"-0", 0, 255, 0, ""},
      {"007", 0, 255, 7, ""},
      {"255", 0, 255, 255, ""},
      {"256", 0, 255, std::nullopt, "--n 256: too large; give a whole number from 0 to 255"},
      {"-1", 0, 255, std::nullopt, "--n -1: too small; give a whole number from 0 to 255"},
      {"99999999999999999999", 0, cli::kNoLimit, std::nullopt,
       "--n 99999999999999999999: too large; give a whole number, 0 or more"},
      {"-99999999999999999999", 0, cli::kNoLimit, std::nullopt,
       "--n -99999999999999999999: too small; give a whole number, 0 or more"},
      {"12.5", 0, 255, std::nullopt,
       "--n 12.5: not a whole number; give a whole number from 0 to 255"},
      {"", 0, 255, std::nullopt, "--n : not a whole number; give a whole number from 0 to 255"},
      {" 5", 0, 255, std::nullopt, "--n  5: not a whole number; give a whole number from 0 to 255"},
      {"0x10", 0, 255, std::nullopt,
       "--n 0x10: not a whole number; give a whole number from 0 to 255"},
      {"++5", 0, 255, std::nullopt,
       "--n ++5: not a whole number; give a whole number from 0 to 255"},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_EQ(cli::parseWholeNumber("--n", c.text, c.min, c.max, error), c.value) << c.text;
    EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
  }
}

TEST(Numbers, RealNumbersAbove0TakeFractionsAndASign) {
  struct Case {
    const char* text;
    std::optional<double> value;
    const char* error;
  };
  // The upper limit itself is allowed and 0 is not. Forms that common number readers accept are
  // refused: an exponent, so 1e2 fails although 100 would be in range, as well as inf and a
  // decimal comma.
  const Case cases[] = {
      {"25", 25.0, ""},
      {"+25", 25.0, ""},
      {"2.5", 2.5, ""},
      {".5", 0.5, ""},
      {"1000", 1000.0, ""},
      {"1000.01", std::nullopt, "--fps 1000.01: too large; give a number above 0, at most 1000"},
      {"0", std::nullopt, "--fps 0: too small; give a number above 0, at most 1000"},
      {"-3", std::nullopt, "--fps -3: too small; give a number above 0, at most 1000"},
      {"2,5", std::nullopt, "--fps 2,5: not a number; give a number above 0, at most 1000"},
      {"inf", std::nullopt, "--fps inf: not a number; give a number above 0, at most 1000"},
      {"1e2", std::nullopt, "--fps 1e2: not a number; give a number above 0, at most 1000"},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_EQ(cli::parsePositiveReal("--fps", c.text, 1000, error), c.value) << c.text;
    EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
  }
}

// ---- failures

struct UsageCase {
  QStringList arguments;  // "PICTURE" stands for a valid .lcd file
  // Compared as a part of the line, so a case can check just the piece that matters; the usage
  // lines that may follow the error are not looked at.
  const char* says;       // part of the first error line
  bool alone = false;     // and the only line
};

// The cases have no names of their own, so a failure is identified by its command line.
void PrintTo(const UsageCase& test, std::ostream* out) {
  *out << test.arguments.join(' ').toStdString();
}

class UsageErrors : public CommandLine, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageErrors, EndWithStatusTwoBeforeTheBridgeIsTouched) {
  QStringList arguments = GetParam().arguments;
  // Replaces the word wherever it occurs inside an argument, unlike the command cases, which
  // compare whole arguments. The picture is a valid one, so the only thing wrong with the command
  // line is what the case is about.
  arguments.replaceInStrings("PICTURE", lcd("picture.lcd", {kA}));
  EXPECT_EQ(run(arguments), cli::kExitUsage) << arguments.join(' ').toStdString();
  ASSERT_FALSE(console.errors.isEmpty());
  EXPECT_TRUE(console.errors.first().contains(GetParam().says))
      << console.errors.first().toStdString();
  if (GetParam().alone) {
    EXPECT_EQ(console.errors.size(), 1) << errors().toStdString();
  }
  // An empty call list means that the whole command line was checked before the bridge was opened:
  // a mistake in a late option does not leave the display half changed.
  EXPECT_TRUE(bridge.calls.empty());
}

// Many cases sit exactly one step outside the range: contrast and scroll 64 for 0 to 63, x 102 for
// 0 to 101, y 64 for 0 to 63. If a limit changes, both the value tried and the range in the
// message have to change. The lower limit of --fps depends on the command: send names 0.01, stream
// any number above 0.
INSTANTIATE_TEST_SUITE_P(
    Table, UsageErrors,
    ::testing::Values(
        UsageCase{{}, "unknown command \"\""},
        UsageCase{{"frobnicate"}, "unknown command \"frobnicate\""},
        UsageCase{{"--simulate"}, "unknown command \"--simulate\""},
        UsageCase{{"clear", "--bogus"}, "clear: unknown option --bogus"},
        UsageCase{{"clear", "now"}, "unexpected argument now"},
        UsageCase{{"list", "all"}, "unexpected argument all"}, UsageCase{{"send"}, "no INPUT"},
        UsageCase{{"send", "PICTURE", "PICTURE"}, "one INPUT only"},
        // The conversion options, in convert's words and one line as convert says them.
        UsageCase{{"send", "PICTURE", "--bogus"}, "send: unknown option --bogus", true},
        UsageCase{{"send", "PICTURE", "--name", "logo"}, "send: unknown option --name", true},
        UsageCase{{"send", "PICTURE", "--threshold", "300"},
                  "send: --threshold 300: too large; give a whole number from 0 to 255",
                  true},
        UsageCase{
            {"send", "PICTURE", "--threshold"}, "send: missing value after --threshold", true},
        UsageCase{
            {"send", "PICTURE", "--dither", "floyd"}, "send: --dither floyd: unknown method", true},
        UsageCase{{"send", "PICTURE", "--invert=1"}, "send: option --invert takes no value", true},
        UsageCase{{"send", "PICTURE", "--fps", "0"}, "--fps 0"},
        UsageCase{{"send", "PICTURE", "--fps", "0.0000000001"},
                  "--fps 0.0000000001: too small; give a number from 0.01 to 1000"},
        UsageCase{{"send", "PICTURE", "--fps", "fast"}, "--fps fast"},
        UsageCase{{"send", "PICTURE", "--fps", "1001"}, "--fps 1001"},
        UsageCase{{"send", "PICTURE", "--loop", "-1"}, "--loop -1"},
        UsageCase{{"send", "PICTURE", "--loop", "x"}, "--loop x"}, UsageCase{{"text"}, "no TEXT"},
        UsageCase{{"text", "A", "B"}, "one TEXT only"},
        UsageCase{{"stream", "--fps"}, "stream: missing value after --fps"},
        UsageCase{{"clear", "--simulate=yes"}, "clear: option --simulate takes no value"},
        UsageCase{{"stream", "-"}, "unexpected argument -"},
        UsageCase{
            {"clear", "--device", "0403:6001"},
            "--device 0403:6001: use d:BUS/ADDR, i:VID:PID, i:VID:PID:INDEX or s:VID:PID:SERIAL"},
        UsageCase{{"clear", "--device", "i:0403:6001"},
                  "s:0x0403:0x6001:A10KZP5Q); ids as lsusb prints them are hexadecimal: write "
                  "0x0403, not 0403"},
        UsageCase{{"clear", "--baud", "fast"}, "--baud fast"},
        UsageCase{{"clear", "--baud", "-9600"}, "--baud -9600: too small"},
        UsageCase{{"clear", "--baud", "99999999999999999999"},
                  "--baud 99999999999999999999: too large; give a whole number, 0 or more"},
        UsageCase{{"send", "PICTURE", "--loop", "1e3"}, "--loop 1e3: not a whole number"},
        UsageCase{{"stream", "--fps", "1e3"}, "--fps 1e3: not a number"},
        UsageCase{{"stream", "--fps", "nan"}, "--fps nan: not a number"},
        UsageCase{{"stream", "--fps", "-2"},
                  "--fps -2: too small; give a number above 0, at most 1000"},
        UsageCase{{"clear", "--screenshot", "shot.png"}, "--screenshot needs --simulate"},
        // The display settings, each naming its range.
        UsageCase{{"clear", "--contrast", "64"},
                  "--contrast 64: too large; give a whole number from 0 to 63"},
        UsageCase{{"text", "A", "--contrast", "-1"}, "--contrast -1"},
        UsageCase{{"stream", "--contrast", "0x10"}, "--contrast 0x10"},
        UsageCase{{"send", "PICTURE", "--rotate", "90"}, "send: --rotate 90: give 0 or 180"},
        UsageCase{{"clear", "--rotate", "-180"}, "--rotate -180: give 0 or 180"},
        UsageCase{{"set"}, "set: nothing to set"},
        UsageCase{{"set", "--rotate", "180"}, "--rotate is no setting"},
        UsageCase{{"set", "--scroll", "64"},
                  "--scroll 64: too large; give a whole number from 0 to 63"},
        UsageCase{{"set", "--contrast", "64"},
                  "--contrast 64: too large; give a whole number from 0 to 63"},
        UsageCase{{"set", "--inverse", "yes"}, "--inverse yes: give on or off"},
        UsageCase{{"set", "--all-on", "1"}, "--all-on 1: give on or off"},
        UsageCase{{"set", "--sleep", "--wake"}, "--sleep and --wake exclude each other"},
        UsageCase{{"set", "--wake", "--all-on", "off"}, "--all-on cannot go with"},
        UsageCase{{"set", "--contrast", "5", "now"}, "unexpected argument now"},
        UsageCase{{"decode"}, "decode: no CAPTURE given"},
        UsageCase{{"decode", "a", "b"}, "one CAPTURE only"},
        UsageCase{{"decode", "a", "--rate", "0"}, "--rate 0: too small"},
        UsageCase{{"decode", "a", "--pins", "data=0,clock=0"}, "--pins data=0,clock=0"},
        UsageCase{{"decode", "a", "--pins", "data=8"}, "--pins data=8"},
        UsageCase{{"decode", "a", "--pins", "sda=1"}, "--pins sda=1"},
        // Text in a font: its options need --font, and their values are checked.
        UsageCase{{"text", "A", "--size", "8"}, "text: --size needs --font"},
        UsageCase{{"text", "A", "--at", "1,1"}, "text: --at needs --font"},
        UsageCase{{"text", "A", "--align", "right"}, "text: --align needs --font"},
        UsageCase{{"text", "A", "--wrap"}, "text: --wrap needs --font"},
        UsageCase{{"text", "A", "--invert"}, "text: --invert needs --font"},
        UsageCase{{"text", "A", "--font", "fixed", "--size", "0"},
                  "--size 0: too small; give a whole number from 1 to 255"},
        UsageCase{{"text", "A", "--font", "fixed", "--size", "big"}, "--size big"},
        UsageCase{{"text", "A", "--font", "fixed", "--at", "102,0"},
                  "--at x 102: too large; give a whole number from 0 to 101"},
        UsageCase{{"text", "A", "--font", "fixed", "--at", "0,64"},
                  "--at y 64: too large; give a whole number from 0 to 63"},
        UsageCase{{"text", "A", "--font", "fixed", "--at", "-1,0"}, "--at x -1: too small"},
        UsageCase{{"text", "A", "--font", "fixed", "--at", "5"}, "--at 5"},
        UsageCase{{"text", "A", "--font", "fixed", "--align", "middle"}, "--align middle"},
        UsageCase{{"text", "A", "--font", "Nosuchfont"}, "text: unknown font \"Nosuchfont\""},
        UsageCase{{"text", "A", "--font", "DejaVu Sans"}, "DejaVu Sans is a scalable font"},
        // A text that starts with a dash is an option unless -- comes first.
        UsageCase{{"text", "--font", "fixed", "-5 °C"}, "a TEXT that starts with a dash goes after --"},
        UsageCase{{"fonts", "all"}, "unexpected argument all"},
        UsageCase{{"font", "fixed"}, "font: give FONT and OUTPUT.h"},
        UsageCase{{"font", "fixed", "out.h", "--range", "0x7E-0x20"}, "--range 0x7E-0x20"},
        UsageCase{{"font", "fixed", "out.h", "--range", "a-z"}, "--range a-z"},
        UsageCase{{"font", "nosuchfont", "out.h"}, "font: unknown font \"nosuchfont\""}));

struct FileCase {
  const char* name;     // of the input
  QByteArray contents;  // null: no such file
  std::string reason;   // after "PATH: ", the whole line
};

void PrintTo(const FileCase& test, std::ostream* out) { *out << test.name; }

class InputFileErrors : public CommandLine, public ::testing::WithParamInterface<FileCase> {};

TEST_P(InputFileErrors, EndWithStatusThreeBeforeTheBridgeIsOpened) {
  const QString path = dir.filePath(GetParam().name);
  // A null QByteArray and an empty one mean different things here: QByteArray() creates no file,
  // while QByteArray("") creates one of zero length. Testing isEmpty instead would merge the "file
  // missing" cases with the "file is empty" ones.
  if (!GetParam().contents.isNull()) write(GetParam().name, GetParam().contents);
  EXPECT_EQ(run({"send", path, "--simulate"}), cli::kExitFile);
  EXPECT_EQ(console.errors, QStringList{path + ": " + QString::fromStdString(GetParam().reason)});
  EXPECT_TRUE(bridge.calls.empty());
}

// The first half keeps the PNG signature and header, so the file is recognized as a picture and
// fails only while its pixels are read. That sets it apart from a text file named .png, which is
// in no known format.
const QByteArray kHalfAPng = [] {
  const QByteArray whole = pictureFile(patterned(5), "PNG");
  return whole.left(whole.size() / 2);
}();

// The missing and the empty file are tried under both .lcd and .png, since display bits and
// pictures are read differently but have to give the same words. The sizes 1500 and 1023 are one
// too long and one a single byte short; neither may be rounded to a whole picture.
INSTANTIATE_TEST_SUITE_P(
    Table, InputFileErrors,
    ::testing::Values(
        FileCase{"in.lcd", QByteArray(), std::string("file missing")},
        FileCase{"in.png", QByteArray(), std::string("file missing")},
        FileCase{"in.lcd", QByteArray(""), std::string("file is empty")},
        FileCase{"in.png", QByteArray(""), std::string("file is empty")},
        FileCase{"in.lcd", QByteArray(1500, 'x'),
                 std::string("size 1500 bytes is not a multiple of 1024 (1024 bytes a picture)")},
        FileCase{"in.lcd", QByteArray(1023, 'x'),
                 std::string("size 1023 bytes is not a multiple of 1024 (1024 bytes a picture)")},
        FileCase{"notes.png", "Shopping: milk, bread.\n",
                 std::string("no picture in a known format")},
        FileCase{"notes.txt", "Shopping: milk, bread.\n",
                 std::string("no picture in a known format")},
        FileCase{"half.png", kHalfAPng, std::string("picture damaged or incomplete")},
        FileCase{"logo.h", "const unsigned char logo[] = {1, 2, 3};\n",
                 std::string("3 numbers in the first number list, expected 1024 a picture")}));

TEST_F(CommandLine, ADirectoryAsInputIsAFileError) {
  // The directory has a picture's extension, so it is the kind of file that must be checked and
  // not just the name.
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
  EXPECT_EQ(run({"send", dir.filePath("folder.png")}), cli::kExitFile);
  EXPECT_EQ(console.errors, QStringList{dir.filePath("folder.png") + ": the name is a directory"});
  EXPECT_TRUE(bridge.calls.empty());
}

TEST_F(CommandLine, OutputFilesThatCannotBeWrittenGiveStatusThree) {
  EXPECT_EQ(run({"clear", "--simulate", "--capture", dir.filePath("missing/wire.bin")}),
            cli::kExitFile);
  EXPECT_TRUE(errors().contains("cannot create capture file")) << errors().toStdString();

  console = RecordingConsole();
  EXPECT_EQ(run({"clear", "--simulate", "--screenshot", dir.filePath("missing/shot.png")}),
            cli::kExitFile);
  EXPECT_TRUE(errors().contains("cannot write the screenshot")) << errors().toStdString();

  // A capture that fails in the middle: the command goes on to its end, says so
  // once on one line, and its status tells the script that the file is cut short.
  console = RecordingConsole();
  // A session reports a failed capture as two lines, the path and below it the reason; on the
  // command line they have to appear as one, joined by a colon. The screenshot is still written,
  // because the simulated display keeps being driven after the capture stops.
  const QString shot = dir.filePath("shot.png");
  EXPECT_EQ(run({"text", "--simulate", "--capture", "/dev/full", "--screenshot", shot, "OK"}),
            cli::kExitFile);
  EXPECT_EQ(errors().toStdString(),
            "Capture failed: /dev/full: no space left");
  EXPECT_FALSE(read(shot).isEmpty());  // written after the text, at the end
}

TEST_F(CommandLine, AFailedBridgeCallEndsTheCommandAtOnceWithItsMessageAndReason) {
  bridge.reason = "usb bulk write failed (-1)";
  // The first write is the start-up and each page takes four, so writes 2 to 5 are page 0 and the
  // sixth opens page 1. The refused write is recorded as well, hence six writes in the list. After
  // the failure nothing more is called, not even close.
  bridge.refuse("write", 6);  // inside the picture: page 1's column address
  EXPECT_EQ(run({"send", lcd("picture.lcd", {kA})}), cli::kExitBridge);
  EXPECT_EQ(console.errors,
            (QStringList{"Schreiben fehlerhaft", "write: usb bulk write failed (-1)"}));
  EXPECT_EQ(bridge.writes().size(), 6U);
  EXPECT_EQ(lastOf(bridge.names()), "write");  // no later write, no close

  bridge = RecordingBridge();
  bridge.reason = "no FTDI bridge found (is it plugged in? see lsusb)";
  // No position is given, and the very first open is refused. The frame waiting on standard input
  // shows that stream does have something to send but stops at the bridge.
  bridge.refuse("open");
  console = RecordingConsole();
  console.input = framesBytes({kA});
  EXPECT_EQ(run({"stream"}), cli::kExitBridge);
  EXPECT_EQ(
      console.errors,
      (QStringList{"Open failed", "open: no FTDI bridge found (is it plugged in? see lsusb)"}));
  EXPECT_EQ(bridge.names(), std::vector<std::string>{"open"});
}

TEST_F(CommandLine, ARateTheBridgeRefusesIsABaudRateError) {
  // The parser accepts 0, since its rule is 0 or more; it is the bridge that refuses the rate. So
  // the status is that of a bridge error and not of a usage error, and the simulated bridge
  // behaves the same way as a real one would here.
  EXPECT_EQ(run({"clear", "--simulate", "--baud", "0"}), cli::kExitBridge);
  ASSERT_FALSE(console.errors.isEmpty());
  EXPECT_EQ(console.errors[0], "Baudraten Einstellungsfehler");
}

TEST_F(CommandLine, AFailedCloseIsReportedAndTheStatusStaysZero) {
  bridge.reason = "the device could not be released";
  bridge.refuse("close");
  // When the close fails, the text has already been written to the display, so the command counts
  // as done and the failure is only a message. A script that checks the status alone does not see
  // it.
  EXPECT_EQ(run({"text", "OK"}), cli::kExitOk);
  EXPECT_EQ(console.errors, (QStringList{"Schliessen FTDI Schaltkreis fehlerhaft",
                                         "close: the device could not be released"}));
}

// ---- list

TEST_F(CommandLine, ListPrintsEachBridgeWithItsPlaceIdsAndStringsOrWhyNot) {
  // The values stand in the order index, bus, address, vendor, product, then three strings and the
  // problem. Bus and address are padded to three digits in the output, so 2 and 17 become 002/017.
  // For a bridge that cannot be opened the reason takes the place of the strings, and the list
  // still ends with status 0.
  listing = [] {
    BridgeListing result;
    result.bridges.push_back({0, 1, 3, 0x0403, 0x6001, "FTDI", "FT232R USB UART", "B20QRT7X", {}});
    result.bridges.push_back(
        {1, 2, 17, 0x0403, 0x6015, "", "", "", BridgeProblem::noPermission});
    return result;
  };
  EXPECT_EQ(run({"list"}), cli::kExitOk);
  EXPECT_EQ(console.lines,
            (QStringList{R"(0 d:001/003 0x0403:0x6001 "FTDI" "FT232R USB UART" "B20QRT7X")",
                         "1 d:002/017 0x0403:0x6015 no permission to open the bridge: install the "
                         "udev rule, see README"}));
  EXPECT_TRUE(console.errors.isEmpty());
}

TEST_F(CommandLine, ListWithoutBridgesOrWithoutABusIsStatusOne) {
  // Three different reasons for an empty list, all with status 1: a search that found nothing, a
  // search that could not be made, whose cause is added in brackets, and a program with no search
  // function at all. The last is checked for its status only.
  listing = [] { return BridgeListing{}; };
  EXPECT_EQ(run({"list"}), cli::kExitBridge);
  EXPECT_EQ(console.errors, QStringList{"no FTDI bridge found"});
  EXPECT_TRUE(console.lines.isEmpty());

  console = RecordingConsole();
  listing = [] {
    return BridgeListing{{}, {BridgeProblem::busNotSearched, "libusb_init() failed (-3)"}};
  };
  EXPECT_EQ(run({"list"}), cli::kExitBridge);
  EXPECT_EQ(console.errors,
            QStringList{"cannot search the USB buses [libftdi: libusb_init() failed (-3)]"});

  console = RecordingConsole();
  listing = nullptr;  // a build without USB support
  EXPECT_EQ(run({"list"}), cli::kExitBridge);
}

// ---- help

// ---- text in a font, fonts, font

TEST_F(CommandLine, TextInAFontSendsTheTouchedPagesWholeAfterStartAndTheClear) {
  // The text starts at row 12 and is 8 rows high: 12 / 8 = 1 and 19 / 8 = 2, so pages 1 and 2 are
  // touched. Both are sent whole, in four writes each, which is where the 8 extra writes come
  // from.
  ASSERT_EQ(run({"text", "--font", "fixed", "--at", "3,12", "--clear", "Grüße"}), cli::kExitOk)
      << errors().toStdString();
  EXPECT_TRUE(console.errors.isEmpty()) << errors().toStdString();
  // Rows 12-19: pages 1 and 2, each as Bildschreiben sends it.
  const auto sent = bridge.writes();
  const RecordingBridge start = windowDoes([](DisplayLink& link) {
    Start(link);
    LCDloeschen(link);
  });
  const auto before = start.writes();
  ASSERT_EQ(sent.size(), before.size() + 8) << "two pages of four writes each";
  EXPECT_TRUE(std::equal(before.begin(), before.end(), sent.begin()));
  // The pages go out in Bildschreiben's form; their content is the text's.
  const ControllerModel model = modelAfter(joined(sent));
  // The frame is read back from the model's memory, hidden columns included, and sent again
  // through sendPages. If that gives the same writes, the command used the right form and the
  // right pages. This says nothing about the letters themselves; the pixel checks at the end look
  // at those.
  Frame shown{};
  for (int page = 0; page < 8; ++page)
    for (int column = 0; column < 128; ++column)
      shown[static_cast<std::size_t>(page * 128 + column)] = model.ram(page, column);
  // A bitset's text has bit 0 on the right, so "00000110" selects pages 1 and 2.
  const RecordingBridge expected = windowDoes([&shown](DisplayLink& link) {
    Start(link);
    LCDloeschen(link);
    sendPages(link, shown, std::bitset<kPages>("00000110"));
  });
  EXPECT_EQ(sent, expected.writes());
  EXPECT_EQ(model.oddities().total(), 0U);
  EXPECT_TRUE(model.visiblePixel(3, 13) || model.visiblePixel(4, 13)) << "the G's top";
  EXPECT_FALSE(model.visiblePixel(3, 11));
}

// Bytes that are not UTF-8 are boxes, as NAME_draw draws them, and named.
TEST_F(CommandLine, TextInAFontDrawsBytesThatAreNotUtf8AsTheBoxAndNamesThem) {
  const QByteArray bad("\xC3(\x80");
  // A QString cannot carry bytes that are not valid UTF-8, so the command gets them through
  // rawArguments, which have to match the other arguments position by position. In this text the
  // bytes are A, 0xC3, ( and 0x80; counted from 1, the second and the fourth are bad.
  rawArguments = {"dogs102-usb", "text", "--font", "fixed", "A" + bad};
  ASSERT_EQ(run({"text", "--font", "fixed", QString::fromLocal8Bit("A" + bad)}), cli::kExitOk);
  EXPECT_EQ(errors(), "text: not UTF-8, drawn as the box: 0xC3 (byte 2), 0x80 (byte 4)");
  const auto withBoxes = bridge.writes();
  // The same frame as a character the font lacks, drawn as the box.
  bridge = RecordingBridge();
  console = RecordingConsole();
  // Has to be emptied before the second run, which would otherwise still be given the first run's
  // bytes beside its own arguments.
  rawArguments.clear();
  ASSERT_EQ(run({"text", "--font", "fixed", "A\U0001F600(\U0001F600"}), cli::kExitOk);
  EXPECT_EQ(bridge.writes(), withBoxes);
}

// --invert sends the touched pages lit around dark text.
TEST_F(CommandLine, TextInvertSendsTheTouchedPagesInverted) {
  // Returns all of the display memory after one command. The bridge is replaced first, because
  // modelAfter would otherwise also replay the traffic of the run before.
  const auto frameOf = [this](QStringList arguments) {
    bridge = RecordingBridge();
    EXPECT_EQ(run(arguments), cli::kExitOk);
    const ControllerModel model = modelAfter(joined(bridge.writes()));
    Frame shown{};
    for (int page = 0; page < 8; ++page)
      for (int column = 0; column < 128; ++column)
        shown[static_cast<std::size_t>(page * 128 + column)] = model.ram(page, column);
    return shown;
  };
  const Frame plain = frameOf({"text", "--font", "fixed", "--at", "0,8", "Ok"});
  // The text is 8 rows high and starts at row 8, so it fills exactly page 1. With --invert that
  // page is the complement of the plain one over all 128 columns, while the untouched pages stay 0
  // and are not filled with lit pixels.
  const Frame inverted = frameOf({"text", "--font", "fixed", "--at", "0,8", "--invert", "Ok"});
  for (std::size_t i = 0; i < plain.size(); ++i)
    EXPECT_EQ(inverted[i], i / 128 == 1 ? static_cast<std::uint8_t>(~plain[i]) : 0) << i;
}

// --from: a file's text, or standard input's, as TEXT would draw it; what
// cannot reach the display is not kept, and the file layer's rules hold.
TEST_F(CommandLine, TextFromAFileOrStandardInputDrawsAsTheArgumentDoes) {
  // Resets the console too, so the errors checked after a call are those of the latest run only. A
  // message has to be checked before the next writesOf.
  const auto writesOf = [this](const QStringList& arguments, const QByteArray& input = {}) {
    bridge = RecordingBridge();
    console = RecordingConsole();
    console.input = input;
    EXPECT_EQ(run(arguments), cli::kExitOk) << errors().toStdString();
    return bridge.writes();
  };
  // Carriage returns and the line end after the last line have to disappear: the file's
  // "\r\n\tA\r\n" draws the same as the argument's "\n\tA". The tab stays.
  const QString crlf = write("crlf.txt", "Grüße\r\n\tA\r\n");
  const auto expected = writesOf({"text", "--font", "fixed", "Grüße\n\tA"});
  EXPECT_EQ(writesOf({"text", "--font", "fixed", "--from", crlf}), expected);
  EXPECT_TRUE(console.errors.isEmpty()) << errors().toStdString();
  EXPECT_EQ(writesOf({"text", "--font", "fixed", "--from", "-"}, "Grüße\r\n\tA\r\n"), expected);

  // A line longer than any that shows is cut, the next still drawn; places
  // in messages are the file's.
  const QString longLine = write("long.txt", QByteArray(40000, 'x') + "\nHi\xC3\n");
  // The first line fills bytes 1 to 40000, its line end is 40001, then H and i, so the bad byte is
  // number 40004 of the file. It has to be reported by that place although most of the long line
  // was thrown away. The comparison text needs only 30 x, which at 5 columns each already run past
  // column 102.
  const auto shown = writesOf({"text", "--font", "fixed", "--from", longLine});
  EXPECT_EQ(console.errors.first(), "text: not UTF-8, drawn as the box: 0xC3 (byte 40004)");
  EXPECT_EQ(shown, writesOf({"text", "--font", "fixed", QString(30, 'x') + "\nHi\U0001F600"}));
  QByteArray many;
  for (int i = 0; i < 1000; ++i) many += "line\n";
  writesOf({"text", "--font", "fixed", "--from", write("many.txt", many)});
  EXPECT_TRUE(console.errors.contains("text: cut at the bottom (64 rows)"));

  // Nothing writes to this pipe, so opening it for reading would block and the test would hang.
  // The command has to find out what kind of file it is before it opens it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0644), 0);
  console = RecordingConsole();
  EXPECT_EQ(run({"text", "--font", "fixed", "--from", dir.filePath("fifo")}), cli::kExitFile);
  EXPECT_EQ(errors(), "text: " + dir.filePath("fifo") +
                          ": not a regular file (a pipe, a device or a socket)");
  console = RecordingConsole();
  EXPECT_EQ(run({"text", "--font", "fixed", "--from", crlf, "A"}), cli::kExitUsage);
}

TEST_F(CommandLine, TextInAFontNamesWhatItCannotShow) {
  struct Case {
    QStringList arguments;
    QStringList errors;
  };
  // These are notices: the text is drawn as far as it goes and the status is 0. The cuts follow
  // from a cell of 5 by 8 pixels: 21 characters need 105 columns, nine lines need 72 rows, and row
  // 60 leaves room for only 4 of 8. The two characters \n in an argument are read as a line break.
  // A character that occurs twice, like l in Hallo, is named once.
  for (const Case& c : {
           Case{{"text", "--font", "spleen", "Grüße ü"},
                {"text: not in the font, drawn as a box: ü (U+00FC), ß (U+00DF)"}},
           Case{{"text", "--font", "fixed", "abcdefghijklmnopqrstu"},
                {"text: cut at the right edge (102 visible columns); --wrap breaks lines"}},
           Case{{"text", "--font", "fixed", "--wrap", "abcdefghij klmnopqrstu"}, {}},
           Case{{"text", "--font", "fixed", "--at", "0,60", "A"},
                {"text: cut at the bottom (64 rows)"}},
           Case{{"text", "--font", "fixed", "1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9"},
                {"text: cut at the bottom (64 rows)"}},
           Case{{"text", "--font", "fixed", "--size", "11", "A"},
                {"text: fixed has no size 11; using 10 (sizes: 8, 10, 12, 13)"}},
           Case{{"text", "Hallo 12:34"},
                {"text: the built-in font leaves these blank: a (U+0061), l (U+006C), o (U+006F), "
                 ": (U+003A); try --font fixed"}},
       }) {
    console = RecordingConsole();
    EXPECT_EQ(run(c.arguments), cli::kExitOk) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(console.errors, c.errors) << c.arguments.join(' ').toStdString();
  }
}

TEST_F(CommandLine, AnEmptyTextInAFontSendsNothingOrWithClearABlankDisplay) {
  // Even with nothing to draw the display is started, and --clear is still carried out. What is
  // left out is only the sending of pages.
  ASSERT_EQ(run({"text", "--font", "fixed", ""}), cli::kExitOk);
  EXPECT_EQ(bridge.writes(), windowDoes([](DisplayLink& link) { Start(link); }).writes());
  bridge = RecordingBridge();
  ASSERT_EQ(run({"text", "--font", "fixed", "--clear", ""}), cli::kExitOk);
  EXPECT_EQ(bridge.writes(), windowDoes([](DisplayLink& link) {
                               Start(link);
                               LCDloeschen(link);
                             }).writes());
}

TEST_F(CommandLine, FontFilesThatCannotBeReadAreFileErrorsBeforeTheBridge) {
  const QString notAFont = write("notes.ttf", "plain text\n");
  EXPECT_EQ(run({"text", "A", "--font", notAFont}), cli::kExitFile);
  EXPECT_TRUE(errors().startsWith("text: " + notAFont + ": not a font")) << errors().toStdString();
  console = RecordingConsole();
  EXPECT_EQ(run({"font", dir.filePath("gone.pcf"), dir.filePath("out.h")}), cli::kExitFile);
  EXPECT_TRUE(errors().contains("gone.pcf: No such file")) << errors().toStdString();
  console = RecordingConsole();
  EXPECT_EQ(run({"font", "fixed", dir.filePath("out.h"), "--chars-from", dir.filePath("none.txt")}),
            cli::kExitFile);
  EXPECT_TRUE(errors().contains("none.txt")) << errors().toStdString();
  // A damaged font asking for a cell of 30000 rows, before any memory is spent.
  const QString tall = write("tall.bdf",
                             "STARTFONT 2.1\nFONT tall\nSIZE 8 75 75\nFONTBOUNDINGBOX 5 8 0 -1\n"
                             "STARTPROPERTIES 2\nFONT_ASCENT 30000\nFONT_DESCENT 1\nENDPROPERTIES\n"
                             "CHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 5 0\n"
                             "BBX 4 1 0 0\nBITMAP\nF0\nENDCHAR\nENDFONT\n");
  for (const QStringList& command : {QStringList{"font", tall, dir.filePath("out.h")},
                                     QStringList{"text", "--font", tall, "A"}}) {
    console = RecordingConsole();
    EXPECT_EQ(run(command), cli::kExitFile);
    EXPECT_EQ(errors(), command[0] + ": " + tall + ": font metrics too large");
  }
  EXPECT_TRUE(bridge.calls.empty());
  EXPECT_FALSE(QFile::exists(dir.filePath("out.h")));
}

TEST_F(CommandLine, FontsListsTheShortNamesWithWhatEachCovers) {
  ASSERT_EQ(run({"fonts"}), cli::kExitOk) << errors().toStdString();
  // The number of characters in the installed fonts depends on the machine, so the pattern accepts
  // any count there. The built-in font is part of the program and its numbers are fixed: 36 of the
  // 94 printable ASCII characters without the space.
  const QString fontList = console.lines.join('\n');
  EXPECT_TRUE(
      fontList.contains(QRegularExpression("fixed .*\n.*/5x8.pcf.gz: \\d+ characters drawn; "
                                           "ASCII, Latin-1, €\n")))
      << fontList.toStdString();
  EXPECT_TRUE(
      fontList.contains(QRegularExpression("spleen .*\n.*/spleen-5x8.pcf.gz: \\d+ characters "
                                           "drawn; ASCII\n")))
      << fontList.toStdString();
  EXPECT_TRUE(
      fontList.contains(QRegularExpression("builtin .*\n.*36 characters drawn; ASCII 36 of 94")))
      << fontList.toStdString();
  EXPECT_TRUE(bridge.calls.empty());
}

TEST_F(CommandLine, FontWritesATableOfTheCharactersAskedForAndNamesTheMissingOnes) {
  const QString strings = write("strings.txt", "Grüße\nÜ\n");
  const QString output = dir.filePath("8-bit font.h");
  // The three sources are added together: G, r and e from the file, 0 and 1 from the range, and x.
  // With the box that makes 7 glyphs; ü, ß and Ü are missing in this font and get no entry. The
  // missing ones are listed by code here, while text names them in the order they occur.
  ASSERT_EQ(run({"font", "spleen", output, "--chars-from", strings, "--range", "0x30-0x31",
                 "--chars", "x"}),
            cli::kExitOk);
  EXPECT_EQ(
      console.errors,
      QStringList{"font: not in the font, drawn as the box: Ü (U+00DC), ß (U+00DF), ü (U+00FC)"});
  const QString header = QString::fromUtf8(read(output));
  EXPECT_TRUE(header.contains("#define FONT_8_BIT_FONT_GLYPH_COUNT 7\n")) << header.toStdString();
  for (const char* code : {"{0x0030,", "{0x0031,", "{0x0047,", "{0x0065,", "{0x0072,", "{0x0078,"})
    EXPECT_TRUE(header.contains(code)) << code;
  EXPECT_TRUE(header.contains("static inline int font_8_bit_font_draw(uint8_t frame[1024]"));

  console = RecordingConsole();
  ASSERT_EQ(run({"font", "fixed", "-", "--name", "small"}), cli::kExitOk);
  EXPECT_TRUE(console.out.contains("#define SMALL_GLYPH_COUNT 96\n"));  // 0x20-0x7E and the box
  EXPECT_TRUE(console.errors.isEmpty()) << errors().toStdString();
}

// The table is written by the file layer's rules: a pipe, a device or a link
// to one is refused and left as it was (as root QSaveFile would replace even
// /dev/null by a regular file); a regular file behind a link is replaced.
TEST_F(CommandLine, FontRefusesToReplaceAPipeOrADeviceAndFollowsLinksToFiles) {
  const QByteArray fifo = QFile::encodeName(dir.filePath("fifo.h"));
  ASSERT_EQ(::mkfifo(fifo.constData(), 0644), 0);
  ASSERT_TRUE(QFile::link(dir.filePath("fifo.h"), dir.filePath("to-fifo.h")));
  QStringList special{dir.filePath("fifo.h"), dir.filePath("to-fifo.h")};
  // A null device of our own: only root may make one.
  const QByteArray device = QFile::encodeName(dir.filePath("null.h"));
  // If the call fails, as it does without root rights, the device case is simply left out and the
  // pipe and the link to it are still tested.
  if (::mknod(device.constData(), S_IFCHR | 0666, ::makedev(1, 3)) == 0)
    special << dir.filePath("null.h");
  for (const QString& output : special) {
    console = RecordingConsole();
    EXPECT_EQ(run({"font", "fixed", output, "--chars", "A"}), cli::kExitFile)
        << output.toStdString();
    EXPECT_EQ(errors(), "font: " + output + ": not a regular file (a pipe, a device or a socket)");
    struct stat st {};
    // lstat looks at the name itself and does not follow a link, so it would also notice if the
    // link had been replaced by a regular file. The stat after the loop then checks that the pipe
    // behind the link is still a pipe.
    ASSERT_EQ(::lstat(QFile::encodeName(output).constData(), &st), 0);
    EXPECT_FALSE(S_ISREG(st.st_mode)) << output.toStdString() << " replaced";
  }
  struct stat st {};
  ASSERT_EQ(::stat(fifo.constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  const QString file = write("real.h", "old");
  ASSERT_TRUE(QFile::link(file, dir.filePath("link.h")));
  console = RecordingConsole();
  // The new content has to arrive in the file the link points to, and the link has to remain a
  // link. A table for A alone counts 2 glyphs, the letter and the box.
  ASSERT_EQ(run({"font", "fixed", dir.filePath("link.h"), "--chars", "A"}), cli::kExitOk);
  EXPECT_TRUE(QFileInfo(dir.filePath("link.h")).isSymLink());
  EXPECT_TRUE(read(file).contains("_GLYPH_COUNT 2\n"));
}

// --chars-from reads as the file layer reads: a regular file up to 256 MB or
// standard input; a device or a pipe is refused without being opened.
TEST_F(CommandLine, FontReadsCharsFromARegularFileOrStandardInputOnly) {
  const QString device = dir.filePath("null");
  const bool root =
      ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0644), 0);
  const QString large = dir.filePath("large.txt");
  {
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over the limit of 256 MB. Setting the size without writing anything makes the file
    // big in name only, so the test needs next to no disk space.
    ASSERT_TRUE(file.resize(qint64{256} * 1024 * 1024 + 1));  // sparse
  }
  struct Case {
    QString from;
    QString reason;
  };
  std::vector<Case> cases{
      {dir.filePath("fifo"), "not a regular file (a pipe, a device or a socket)"},
      {large, "file too large (at most 256 MB)"}};
  if (root) cases.push_back({device, "not a regular file (a pipe, a device or a socket)"});
  for (const Case& c : cases) {
    console = RecordingConsole();
    EXPECT_EQ(run({"font", "fixed", "-", "--chars-from", c.from}), cli::kExitFile);
    EXPECT_EQ(errors(), "font: " + c.from + ": " + c.reason);
    EXPECT_TRUE(console.out.isEmpty());
  }
  console = RecordingConsole();
  // More than one piece, the euro sign's bytes the last.
  console.input = "B" + QByteArray(200 * 1024, 'A') + "\xE2\x82\xAC";
  // B stands only at the beginning and the euro sign only at the end, with 200 KB between them.
  // Both can be in the table only if the pieces are kept together and a character of three bytes
  // is not lost at the end of the input.
  ASSERT_EQ(run({"font", "fixed", "-", "--chars-from", "-"}), cli::kExitOk)
      << errors().toStdString();
  EXPECT_TRUE(console.out.contains("{0x0041,"));
  EXPECT_TRUE(console.out.contains("{0x0042,"));
  EXPECT_TRUE(console.out.contains("{0x20AC,"));
}

// The table's names are made from OUTPUT or --name as convert makes its
// names, and never start with an underscore (reserved at file scope, and
// for the upper-case guard).
TEST_F(CommandLine, FontNamesTheTableWithAnIdentifierThatIsNotReserved) {
  struct Case {
    QString output;
    QString name;  // --name; empty: none
    QString made;
  };
  // A name that starts with a digit gets font_ in front, a C keyword an underscore behind it, a
  // leading underscore image in front, and an empty name becomes font. The names stay usable as
  // the macro guard when they are put in upper case.
  for (const Case& c : {Case{".h", "", "font"}, Case{"123.h", "", "font_123"},
                        Case{"8-bit font.h", "", "font_8_bit_font"}, Case{"-", "", "font"},
                        Case{"out.h", "2fast", "font_2fast"}, Case{"out.h", "int", "int_"},
                        Case{"out.h", "small", "small"}, Case{"__x.h", "", "image__x"}}) {
    console = RecordingConsole();
    QStringList arguments{"font", "fixed", c.output == "-" ? c.output : dir.filePath(c.output),
                          "--chars", "A"};
    if (!c.name.isEmpty()) arguments << "--name" << c.name;
    ASSERT_EQ(run(arguments), cli::kExitOk) << errors().toStdString();
    // Index 2 is the output path of this list; run works on a copy, so the program's name put in
    // front there does not shift the positions here.
    const QString header = QString::fromUtf8(c.output == "-" ? console.out : read(arguments[2]));
    EXPECT_TRUE(header.contains("static const uint8_t " + c.made + "_bitmaps[]"))
        << c.output.toStdString() << "\n" << header.left(900).toStdString();
    EXPECT_TRUE(header.contains("#ifndef " + c.made.toUpper() + "_FONT_H\n"));
  }
}

TEST_F(CommandLine, HelpNamesEachCommandAndItsOptions) {
  const QString overview = cli::commandsHelp();
  for (const char* word : {"list", "clear", "send INPUT", "text [options] [--] TEXT", "stream",
                           "convert INPUT OUTPUT", "fonts", "font FONT OUTPUT.h", "--device DESC",
                           "--baud N", "--simulate", "--capture FILE", "--screenshot FILE"})
    EXPECT_TRUE(overview.contains(word)) << word;

  for (const auto& [word, option] :
       std::vector<std::pair<const char*, const char*>>{{"list", "--help"},
                                                        {"clear", "--device"},
                                                        {"send", "--loop"},
                                                        {"send", "--threshold N"},
                                                        {"send", "--dither MODE"},
                                                        {"send", "--invert"},
                                                        {"send", "--visible"},
                                                        {"text", "--clear"},
                                                        {"text", "--font FONT"},
                                                        {"text", "--wrap"},
                                                        {"fonts", "--help"},
                                                        {"font", "--chars-from FILE"},
                                                        {"stream", "--fps"}}) {
    console = RecordingConsole();
    EXPECT_EQ(run({word, "--help"}), cli::kExitOk) << word;
    const QString help = console.lines.join('\n');
    EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: dogs102-usb %1").arg(word)))
        << help.toStdString();
    EXPECT_TRUE(help.contains(option)) << word << ": " << option;
  }
  EXPECT_TRUE(bridge.calls.empty());
}

TEST_F(CommandLine, EveryHelpHasOneLayoutAndEachOptionItsOneText) {
  QString help;
  // Leaves the text in help as one string and in console.lines as separate lines. Both are
  // overwritten by the next call, so the loop takes its own copy of the lines.
  const auto helpOf = [&](const char* word) {
    console = RecordingConsole();
    EXPECT_EQ(run({word, "--help"}), cli::kExitOk) << word;
    help = console.lines.join('\n');
  };
  // The same option reads the same wherever it is offered.
  const QString threshold =
      "  --threshold N        conversion: luminance 0..255 below which a pixel is lit,\n"
      "                       or auto for the level that best splits each picture's\n"
      "                       tones (Otsu's method; default 128)\n";
  const QString baud =
      "  --baud N             baud rate of the bridge (default 38400); a rate the\n";
  for (const char* word : {"list", "clear", "send", "text", "stream", "convert"}) {
    helpOf(word);
    const QStringList lines = console.lines;
    ASSERT_GE(lines.size(), 5) << word;
    // The words "Usage: dogs102-usb " are 19 characters long. The check against the overview cuts
    // off exactly that many to get the synopsis, so if the program's name changes, that number has
    // to change with it.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Usage: dogs102-usb %1").arg(word))) << word;
    EXPECT_EQ(lines[1], "") << word;
    EXPECT_TRUE(lines.contains("Options:")) << word;
    EXPECT_EQ(lines.last(), "  -h, --help           show this help") << word;
    for (const QString& line : lines)
      EXPECT_LE(line.size(), 82) << word << ": " << line.toStdString();
    // The program's overview lists the command by the synopsis of its own help.
    EXPECT_TRUE(cli::commandsHelp().contains("  " + lines[0].mid(19))) << lines[0].toStdString();
    // The baud option has to be present in the commands that drive the display and absent in the
    // others, and likewise the threshold option for the commands that convert. Comparing with a
    // bool checks both directions, so an option offered where it has no effect fails too.
    const bool drivesTheDisplay = QStringList{"clear", "send", "text", "stream"}.contains(word);
    EXPECT_EQ(help.contains(baud), drivesTheDisplay) << word;
    const bool converts = QStringList{"send", "convert"}.contains(word);
    EXPECT_EQ(help.contains(threshold), converts) << word;
  }
  EXPECT_TRUE(cli::commandsHelp().contains(baud));
}

// Every command says an unknown option in the same words, its own and not
// Qt's ("Unknown option 'bogus'."), whether its parser is its own or shared.
TEST_F(CommandLine, EveryCommandNamesAnUnknownOptionInTheSameWords) {
  const QString picture = lcd("picture.lcd", {kA});
  for (const QStringList& arguments :
       {QStringList{"list"}, QStringList{"clear"}, QStringList{"send", picture},
        QStringList{"text", "HI"}, QStringList{"fonts"}, QStringList{"font", "builtin", "out.h"},
        QStringList{"stream"}, QStringList{"set", "--contrast", "3"},
        QStringList{"decode", picture}, QStringList{"convert", picture, "out.png"}}) {
    for (const char* option : {"--bogus", "-j"}) {
      SCOPED_TRACE(arguments.join(' ').toStdString() + " " + option);
      // Only the errors are cleared here. The display commands among these would open the bridge
      // if the option were let through, which the empty call list after the loops would show.
      console.errors.clear();
      EXPECT_EQ(run(arguments + QStringList{option}), cli::kExitUsage);
      ASSERT_FALSE(console.errors.isEmpty());
      // text adds where a TEXT with a dash goes.
      EXPECT_TRUE(console.errors.first().startsWith(arguments.first() + ": unknown option " +
                                                    QString::fromUtf8(option)))
          << console.errors.first().toStdString();
    }
  }
  EXPECT_TRUE(bridge.calls.empty());
}

TEST_F(CommandLine, ATextThatStartsWithADashIsPointedToTheDoubleDash) {
  EXPECT_EQ(run({"text", "-5 GRAD"}), cli::kExitUsage);
  // The message repeats the user's own text in the corrected command, quoted, because it contains
  // a space. The second run is that very command and has to succeed.
  EXPECT_EQ(console.errors, QStringList{"text: unknown option -5 GRAD; a TEXT that starts with a "
                                        "dash goes after --: dogs102-usb text -- \"-5 GRAD\""});
  EXPECT_TRUE(bridge.calls.empty());
  console = RecordingConsole();
  EXPECT_EQ(run({"text", "--", "-5 GRAD"}), cli::kExitOk) << errors().toStdString();
}

}  // namespace
}  // namespace dogs
