// The built program run as a script would run it: no display, no Qt platform,
// standard input from a pipe, stopped by a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <sys/ioctl.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <array>
#include <functional>
#include <utility>

#include "scratch_files.h"

namespace {

using Frame = std::array<char, 1024>;

Frame patterned(int seed) {
  Frame frame{};
  for (std::size_t i = 0; i < frame.size(); ++i)
    frame[i] = static_cast<char>(i * 13 + static_cast<std::size_t>(seed) * 5);
  return frame;
}

QByteArray bytesOf(std::initializer_list<Frame> frames) {
  QByteArray bytes;
  for (const Frame& frame : frames) bytes.append(frame.data(), 1024);
  return bytes;
}

// The frame as a PNG file: lit pixels black.
QByteArray png(const Frame& frame) {
  QImage image(128, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x) {
      const bool lit =
          (static_cast<unsigned char>(frame[static_cast<std::size_t>((y / 8) * 128 + x)]) >>
               (y % 8) &
           1) != 0;
      image.setPixel(x, y, lit ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Whether the screenshot shows exactly the frame's visible part.
bool shows(const QString& png, const Frame& frame) {
  QImage image;
  if (!image.load(png, "PNG") || image.size() != QSize(102, 64)) return false;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 102; ++x) {
      const bool lit =
          (static_cast<unsigned char>(frame[static_cast<std::size_t>((y / 8) * 128 + x)]) >>
               (y % 8) &
           1) != 0;
      if ((image.pixel(x, y) == qRgb(0, 0, 0)) != lit) return false;
    }
  }
  return true;
}

struct Program : ::testing::Test {
  // The program as cron or an SSH session starts it: no display of any kind.
  void start(const QStringList& arguments) { startProgram(DOGS_PROGRAM, arguments); }
  void startProgram(const QString& program, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
      environment.remove(name);
    environment.insert("LANG", "C");  // the messages in the sources' English
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ASSERT_TRUE(process.waitForStarted());
  }
  int finish() {
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(20000));
    err = process.readAllStandardError();
    out = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }
  int run(const QStringList& arguments, const QByteArray& input = {}) {
    start(arguments);
    process.write(input);
    return finish();
  }
  static QByteArray read(const QString& path) { return dogs::testing::readFile(path); }
  QString file(const QString& name, const QByteArray& bytes = {}) {
    const QString path = dir.filePath(name);
    if (!bytes.isEmpty()) dogs::testing::writeFile(path, bytes);
    return path;
  }

  QTemporaryDir dir;
  QProcess process;
  QByteArray out, err;
};

TEST_F(Program, RunsACommandWithoutADisplay) {
  const QString shot = file("text.png");
  EXPECT_EQ(run({"text", "--simulate", "--clear", "HALLO", "--screenshot", shot}), 0)
      << err.toStdString();
  EXPECT_TRUE(err.isEmpty()) << err.toStdString();
  QImage image;
  ASSERT_TRUE(image.load(shot, "PNG"));
  EXPECT_EQ(image.size(), QSize(102, 64));
  EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 0));  // the H's left stroke

  // A picture to convert: QtGui's decoders need no display either.
  const Frame frame = patterned(4);
  const QString picture = file("picture.png", png(frame));
  EXPECT_EQ(run({"send", picture, "--simulate", "--screenshot", shot}), 0) << err.toStdString();
  EXPECT_TRUE(err.isEmpty()) << err.toStdString();
  EXPECT_TRUE(shows(shot, frame));
}

// Two commands capturing into one file: the one that comes second, while the
// first holds the file, says so and leaves the first one's samples alone.
// This test is the first command: it holds the lock itself.
TEST_F(Program, ACaptureFileThatAnotherCaptureHoldsIsLeftAloneWithStatusThree) {
  const QString capture = file("wire.bin", "the first capture's samples");
  const int held = ::open(QFile::encodeName(capture).constData(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(run({"text", "--simulate", "--capture", capture, "HI"}), 3);
  EXPECT_EQ(err.trimmed().toStdString(),
            "dogs102-usb: capture file " + capture.toStdString() +
                " is in use: another capture is writing it");
  EXPECT_EQ(read(capture), "the first capture's samples");

  // Once the first has ended, the file is the next one's, emptied first.
  ::close(held);
  EXPECT_EQ(run({"text", "--simulate", "--capture", capture, "HI"}), 0) << err.toStdString();
  const QByteArray samples = read(capture);
  EXPECT_FALSE(samples.isEmpty());
  EXPECT_FALSE(samples.contains("first capture"));
}

TEST_F(Program, SaysWhatIsWrongWithAPictureInOneLineOfItsOwn) {
  // libpng has its own words for a cut-off file; they stay off standard error.
  const QByteArray whole = png(patterned(4));
  const QString half = file("half.png", whole.left(whole.size() / 2));
  EXPECT_EQ(run({"send", half, "--simulate"}), 3);
  EXPECT_EQ(err.toStdString(),
            ("dogs102-usb: " + half + ": picture damaged or incomplete\n").toStdString());
}

TEST_F(Program, StreamsFramesFromAPipeAndSendsAFile) {
  const Frame a = patterned(1), b = patterned(2);
  const QString shot = file("stream.png");
  EXPECT_EQ(run({"stream", "--simulate", "--screenshot", shot}, bytesOf({a, b})), 0)
      << err.toStdString();
  EXPECT_TRUE(shows(shot, b));

  const QString picture = file("picture.lcd", bytesOf({a}));
  EXPECT_EQ(run({"send", picture, "--simulate", "--screenshot", shot}), 0) << err.toStdString();
  EXPECT_TRUE(shows(shot, a));
}

// A standard stream closed by whoever started the program is not taken over by
// the next descriptor the program opens (Qt's event notifier, the capture):
// closed input is an error of its own instead of an empty stream or a wait
// on the program's own descriptor, closed output still fails.
TEST_F(Program, AClosedStandardStreamIsNotTakenOverByTheProgramsOwnFiles) {
  struct Case {
    int closed;
    QStringList arguments;
    int status;
  };
  const QString picture = file("picture.lcd", bytesOf({patterned(1)}));
  const QString wire = file("wire.bin");
  for (const Case& c :
       {Case{0, {"stream", "--simulate", "--capture", wire}, 3},
        Case{0, {"convert", "-", file("out.lcd")}, 3}, Case{1, {"convert", picture, "-"}, 3}}) {
    process.setChildProcessModifier([fd = c.closed] { ::close(fd); });
    EXPECT_EQ(run(c.arguments), c.status) << "closed: " << c.closed << " " << err.toStdString();
    if (c.closed == 0) {
      EXPECT_TRUE(err.contains("standard input is closed")) << err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(wire));  // the display was not started
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished();
    }
  }
}

// Standard input that cannot be read (here a directory) is no empty input:
// the reason, and status 3.
TEST_F(Program, StandardInputThatCannotBeReadIsAFileError) {
  const QByteArray directory = QFile::encodeName(dir.path());
  process.setChildProcessModifier([directory] {
    const int fd = ::open(directory.constData(), O_RDONLY);
    ::dup2(fd, STDIN_FILENO);
  });
  for (const QStringList& arguments :
       {QStringList{"stream", "--simulate"}, QStringList{"convert", "-", file("out.lcd")}}) {
    EXPECT_EQ(run(arguments), 3) << arguments.join(' ').toStdString();
    EXPECT_TRUE(err.contains("cannot read standard input: the name is a directory"))
        << err.toStdString();
  }
  EXPECT_FALSE(QFile::exists(dir.filePath("out.lcd")));
}

TEST_F(Program, ReportsUsageErrorsAndHelpWithoutADisplay) {
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_TRUE(out.contains("Commands")) << out.toStdString();
  // The window's own options, each above the commands.
  const QString windowOptions = out.left(out.indexOf("Commands"));
  for (const char* option : {"--simulate", "--capture FILE", "--image-dir DIR", "--device DESC",
                             "--baud N", "--contrast N", "--rotate 0|180"})
    EXPECT_TRUE(windowOptions.contains(option)) << option << "\n" << out.toStdString();
  EXPECT_EQ(run({"clear", "--device", "0403:6001"}), 2);
  EXPECT_TRUE(err.contains("d:BUS/ADDR")) << err.toStdString();
  EXPECT_EQ(run({"frobnicate"}), 2);
  EXPECT_EQ(run({"--simulate", "clear"}), 2);
  EXPECT_TRUE(err.contains("the command comes first")) << err.toStdString();
  EXPECT_EQ(run({"--device", "d:1"}), 2);  // the window's --device, checked before any display
  // The window without a display: a hint to the commands, not Qt's abort.
  EXPECT_EQ(run({"--simulate"}), 1);
  EXPECT_TRUE(err.contains("dogs102-usb --help")) << err.toStdString();
  // A mistyped option is a usage error with or without a display.
  EXPECT_EQ(run({"--simulat"}), 2);
  EXPECT_EQ(err.toStdString(), "dogs102-usb: unknown option --simulat\n");
  // Help and version name the program, not the path it was started by.
  for (const char* option : {"--help", "--help-all", "--version"}) {
    EXPECT_EQ(run({option}), 0) << option;
    EXPECT_FALSE(out.contains(DOGS_PROGRAM)) << out.toStdString();
    EXPECT_TRUE(out.contains("dogs102-usb")) << option;
  }
}

TEST_F(Program, ADisplayThatNamesNoServerIsOneLineAndStatusOne) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
    environment.remove(name);
  environment.insert("DISPLAY", ":4711");  // no X server answers there
  process.setProcessEnvironment(environment);
  process.start(DOGS_PROGRAM, {"--simulate"});
  ASSERT_TRUE(process.waitForStarted());
  EXPECT_EQ(finish(), 1) << err.toStdString();
  EXPECT_EQ(err,
            "dogs102-usb: cannot open the window (could not connect to display :4711); the "
            "commands run without a display: dogs102-usb --help\n");
}

TEST_F(Program, AnUnknownWindowOptionIsAUsageError) {
  process.setProcessEnvironment([] {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
  }());
  process.start(DOGS_PROGRAM, {"--bogus"});
  ASSERT_TRUE(process.waitForStarted());
  EXPECT_EQ(finish(), 2);
  // The commands' words, not Qt's ("Unknown option 'bogus'."), after what Qt
  // says of the environment.
  EXPECT_TRUE(err.endsWith("\ndogs102-usb: unknown option --bogus\n") ||
              err == "dogs102-usb: unknown option --bogus\n")
      << err.toStdString();
}

TEST_F(Program, TheWindowsDisplaySettingsOutOfRangeAreUsageErrors) {
  for (const QStringList& arguments :
       {QStringList{"--simulate", "--rotate", "90"}, QStringList{"--contrast", "64"},
        QStringList{"--simulate", "--baud", "fast"}}) {
    process.setProcessEnvironment([] {
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.insert("QT_QPA_PLATFORM", "offscreen");
      return environment;
    }());
    err.clear();
    process.start(DOGS_PROGRAM, arguments);
    ASSERT_TRUE(process.waitForStarted());
    EXPECT_EQ(finish(), 2) << arguments.join(' ').toStdString();
    EXPECT_TRUE(
        err.contains((arguments.at(arguments.size() - 2) + " " + arguments.last()).toUtf8()))
        << err.toStdString();
  }
}

// The program under a shell's limits, as a user's session may set them.
struct Limited : Program {
  int runUnder(const QString& limits, const QStringList& arguments, const QByteArray& input = {}) {
    const QStringList shell{QStringLiteral("-c"),
                            QStringLiteral("trap '' XFSZ; %1; exec \"$0\" \"$@\"").arg(limits),
                            QStringLiteral(DOGS_PROGRAM)};
    startProgram(QStringLiteral("/bin/sh"), shell + arguments);
    process.write(input);
    return finish();
  }
  QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(Limited, AScreenshotThatCannotBeWrittenKeepsTheOldFileAndEndsWithStatusThree) {
  const QString shot = file("shot.png", "old screenshot");
  EXPECT_EQ(runUnder("ulimit -f 0", {"text", "--simulate", "HALLO", "--screenshot", shot}), 3);
  EXPECT_TRUE(err.contains("cannot write the screenshot")) << err.toStdString();
  EXPECT_EQ(read(shot), QByteArray("old screenshot"));
  EXPECT_EQ(entries(), QStringList{"shot.png"});  // no temporary file left
}

// A picture of a few bytes on standard input needs no more memory than in a
// file, though a picture may have up to 256 MB.
TEST_F(Limited, ATinyPictureOnStandardInputNeedsLittleMemory) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under ulimit -v";
#endif
  const QByteArray tiny = "P1\n1 1\n1\n";
  const QString output = dir.filePath("out.lcd");
  EXPECT_EQ(runUnder("ulimit -v 200000", {"convert", file("tiny.pbm", tiny), output}), 0)
      << err.toStdString();
  EXPECT_EQ(runUnder("ulimit -v 200000", {"convert", "-", output}, tiny), 0) << err.toStdString();
  EXPECT_EQ(read(output).size(), 1024);
}

TEST_F(Limited, ManyFramesBecomeManyFilesWithFewFileDescriptors) {
  QByteArray frames;
  for (int i = 0; i < 150; ++i) frames += bytesOf({patterned(i)});
  const QString input = file("many.lcd", frames);
  EXPECT_EQ(runUnder("ulimit -n 20", {"convert", input, dir.filePath("f.pbm")}), 0)
      << err.toStdString();
  EXPECT_EQ(entries().size(), 151);
  EXPECT_EQ(read(dir.filePath("f-150.pbm")).left(2), QByteArray("P4"));
}

TEST_F(Program, DevicesAndPipesAreRefusedAndADashReadsStandardInput) {
  EXPECT_EQ(run({"convert", "/dev/zero", dir.filePath("x.lcd")}), 3);
  EXPECT_TRUE(err.contains("/dev/zero: not a regular file")) << err.toStdString();
  const QString fifo = dir.filePath("fifo");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_EQ(run({"send", fifo, "--simulate"}), 3);  // at once, not waiting for a writer
  EXPECT_TRUE(err.contains("fifo: not a regular file")) << err.toStdString();

  const Frame a = patterned(7);
  const QString shot = dir.filePath("in.png");
  EXPECT_EQ(run({"send", "-", "--simulate", "--screenshot", shot}, png(a)), 0) << err.toStdString();
  EXPECT_TRUE(shows(shot, a));
  EXPECT_EQ(run({"send", "-", "--simulate", "--screenshot", shot}, bytesOf({patterned(8)})), 0)
      << err.toStdString();
  EXPECT_TRUE(shows(shot, patterned(8)));  // .lcd bytes known by their size
  EXPECT_EQ(run({"convert", "-", dir.filePath("out.lcd")}, png(a)), 0) << err.toStdString();
  EXPECT_EQ(read(dir.filePath("out.lcd")), bytesOf({a}));
}

// A failed write to standard output or standard error fails the command: a
// script that saves the output on a full disk must not take it for done.
TEST_F(Program, AFailedWriteToStandardOutputOrErrorEndsWithStatusThree) {
  const QString picture = file("picture.lcd", bytesOf({patterned(1)}));
  const QByteArray full = "dogs102-usb: cannot write to standard output: no space left\n";
  struct Case {
    QStringList arguments;
    QByteArray error;
  };
  for (const Case& c : {
           Case{{"--help"}, full},
           Case{{"--version"}, full},
           Case{{"--help-all"}, full},
           Case{{"list", "--help"}, full},
           Case{{"fonts"}, full},
           Case{{"convert", picture, "-"}, "dogs102-usb: -: standard output not writable\n"},
           Case{{"font", "builtin", "-", "--chars", "A"},
                "dogs102-usb: font: cannot write to standard output\n"},
       }) {
    process.setStandardOutputFile("/dev/full");
    EXPECT_EQ(run(c.arguments), 3) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(err.toStdString(), c.error.toStdString()) << c.arguments.join(' ').toStdString();
  }

  // A notice on a full standard error: the status alone can tell, and the
  // command's own output is there as usual.
  process.setStandardOutputFile(QString());
  const QStringList missingGlyph{"font", "builtin", dir.filePath("font.h"), "--chars", "A\u4E2D"};
  EXPECT_EQ(run(missingGlyph), 0) << err.toStdString();
  EXPECT_TRUE(err.contains("U+4E2D")) << err.toStdString();  // the notice the next run loses
  QFile::remove(dir.filePath("font.h"));
  process.setStandardErrorFile("/dev/full");
  EXPECT_EQ(run(missingGlyph), 3);
  EXPECT_TRUE(read(dir.filePath("font.h")).contains("font_draw"));
  // Both full: the status alone.
  process.setStandardOutputFile("/dev/full");
  EXPECT_EQ(run({"fonts"}), 3);
}

class Signals : public Program, public ::testing::WithParamInterface<int> {};

TEST_P(Signals, EndAnEndlessAnimationOnItsLastFrameWithStatusZero) {
  const Frame a = patterned(1), b = patterned(2), c = patterned(3);
  const QString anim = file("anim.lcd", bytesOf({a, b, c}));
  const QString wire = file("wire.bin"), shot = file("anim.png");
  start({"send", anim, "--simulate", "--loop", "0", "--fps", "50", "--capture", wire,
         "--screenshot", shot});
  // Waits until the second pass has begun: the handler is in place by then.
  QElapsedTimer waited;
  waited.start();
  constexpr qint64 kStartAndThreeFrames = 312 + 3 * 25152;
  while (QFileInfo(wire).size() <= kStartAndThreeFrames && waited.elapsed() < 10000)
    QThread::msleep(10);
  ASSERT_GT(QFileInfo(wire).size(), kStartAndThreeFrames);
  ::kill(static_cast<pid_t>(process.processId()), GetParam());
  EXPECT_EQ(finish(), 0) << err.toStdString();
  EXPECT_TRUE(err.isEmpty()) << err.toStdString();
  EXPECT_TRUE(shows(shot, c));
}

// SIGHUP too: the terminal that started it closed.
INSTANTIATE_TEST_SUITE_P(IntTermAndHup, Signals, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

// Whether the process has a handler of its own for the signal, as /proc tells.
bool catches(qint64 pid, int signal) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("SigCgt:"))
      return ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1U) != 0;
  }
  return false;
}

// Waits until the condition holds, looking again every few milliseconds;
// false when it still does not after 20 seconds.
bool eventually(const std::function<bool()>& condition) {
  QElapsedTimer waited;
  waited.start();
  while (!condition()) {
    if (waited.elapsed() > 20000) return false;
    QThread::msleep(5);
  }
  return true;
}

// The bytes waiting in a pipe, asked at either end.
int pending(int fd) {
  int count = 0;
  return ::ioctl(fd, FIONREAD, &count) == 0 ? count : -1;
}

// Standard input from a pipe of the test's own: it keeps the writing end, so
// the pipe stays open, and sees how much the program has not read yet.
struct InputPipe {
  InputPipe() { EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0); }
  ~InputPipe() {
    for (const int fd : ends)
      if (fd >= 0) ::close(fd);
  }
  InputPipe(const InputPipe&) = delete;
  InputPipe& operator=(const InputPipe&) = delete;
  void feed(const QByteArray& bytes) const {
    EXPECT_EQ(::write(ends[1], bytes.constData(), static_cast<std::size_t>(bytes.size())),
              bytes.size());
  }
  int unread() const { return pending(ends[1]); }
  int ends[2] = {-1, -1};
};

struct Stopping : Program {
  void startReading(InputPipe& input, const QStringList& arguments) {
    process.setChildProcessModifier([fd = input.ends[0]] { ::dup2(fd, STDIN_FILENO); });
    start(arguments);
    ::close(std::exchange(input.ends[0], -1));
  }
  qint64 pid() const { return process.processId(); }
  void TearDown() override {
    if (process.state() == QProcess::NotRunning) return;
    process.kill();
    process.waitForFinished();
  }
};

constexpr qint64 kStartSamples = 312;
constexpr qint64 kFrameSamples = 25152;  // all eight pages

// SIGINT while `stream` waits for input, on an idle pipe or with a frame read
// in part: it ends at once, as when the input ends, with the frames before
// shown and the bridge closed; the frame cut short is dropped without a word.
TEST_F(Stopping, SigintWhileStreamWaitsForInputEndsItOnTheLastWholeFrame) {
  const Frame a = patterned(1), b = patterned(2), blank{};
  struct Case {
    const char* name;
    QByteArray input;
    int wholeFrames;
    Frame shown;
  };
  for (const Case& c : {Case{"an idle pipe", {}, 0, blank},
                        Case{"half a frame", bytesOf({b}).left(512), 0, blank},
                        Case{"a frame and a half", bytesOf({a}) + bytesOf({b}).left(512), 1, a}}) {
    SCOPED_TRACE(c.name);
    const QString wire = file("wire.bin"), shot = file("shot.png");
    InputPipe input;
    input.feed(c.input);
    startReading(input, {"stream", "--simulate", "--capture", wire, "--screenshot", shot});
    const qint64 sent = kStartSamples + c.wholeFrames * kFrameSamples;
    // The stop is in place, every byte read and every whole frame out: the
    // program waits for the rest.
    ASSERT_TRUE(eventually([&] {
      return catches(pid(), SIGINT) && input.unread() == 0 && QFileInfo(wire).size() >= sent;
    }));
    ::kill(static_cast<pid_t>(pid()), SIGINT);
    EXPECT_EQ(finish(), 0) << err.toStdString();
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    EXPECT_TRUE(shows(shot, c.shown));
    EXPECT_EQ(QFileInfo(wire).size(), sent);
  }
}

// SIGTERM and SIGHUP stop a stream as SIGINT does: the frames before shown,
// the bridge closed, status 0 (not 129 for a hang-up).
TEST_F(Stopping, SigtermAndSighupEndAStreamAsSigintDoes) {
  const Frame a = patterned(1);
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const QString wire = file("wire.bin"), shot = file("shot.png");
    InputPipe input;
    input.feed(bytesOf({a}));
    startReading(input, {"stream", "--simulate", "--capture", wire, "--screenshot", shot});
    const qint64 sent = kStartSamples + kFrameSamples;
    ASSERT_TRUE(eventually([&] {
      return catches(pid(), signal) && input.unread() == 0 && QFileInfo(wire).size() >= sent;
    }));
    ::kill(static_cast<pid_t>(pid()), signal);
    EXPECT_EQ(finish(), 0) << err.toStdString();
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    EXPECT_TRUE(shows(shot, a));
  }
}

// Whether the process ignores the signal, as /proc tells.
bool ignores(qint64 pid, int signal) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("SigIgn:"))
      return ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1U) != 0;
  }
  return false;
}

// Started under nohup, SIGHUP stays ignored while a stream runs: the stream
// outlives the terminal as asked; SIGINT still stops it.
TEST_F(Stopping, ASignalIgnoredAtTheStartStaysIgnored) {
  InputPipe input;
  process.setChildProcessModifier([fd = input.ends[0]] {
    ::dup2(fd, STDIN_FILENO);
    ::signal(SIGHUP, SIG_IGN);
  });
  start({"stream", "--simulate"});
  ::close(std::exchange(input.ends[0], -1));
  ASSERT_TRUE(eventually([&] { return catches(pid(), SIGINT); }));
  EXPECT_TRUE(ignores(pid(), SIGHUP));
  EXPECT_FALSE(catches(pid(), SIGHUP));
  ::kill(static_cast<pid_t>(pid()), SIGHUP);
  ::kill(static_cast<pid_t>(pid()), SIGINT);
  EXPECT_EQ(finish(), 0) << err.toStdString();
}

// The first SIGINT asks for a stop; a second one ends the program at once,
// also while it is stuck, here writing its capture into a pipe that nobody
// reads.
TEST_F(Stopping, ASecondSigintEndsTheProgramAtOnce) {
  const QString fifo = dir.filePath("wire");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const int wire = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(wire, 0);
  const int capacity = ::fcntl(wire, F_GETPIPE_SZ);
  ASSERT_LT(capacity, kStartSamples + 3 * kFrameSamples);
  InputPipe input;
  input.feed(bytesOf({patterned(1), patterned(2), patterned(3)}));
  startReading(input, {"stream", "--simulate", "--capture", fifo});
  // The third frame is on its way into a pipe too small for it: the program
  // cannot get past it.
  ASSERT_TRUE(eventually([&] {
    return catches(pid(), SIGINT) && pending(wire) > kStartSamples + 2 * kFrameSamples;
  }));
  ::kill(static_cast<pid_t>(pid()), SIGINT);
  // Handled: the next one takes the default action.
  ASSERT_TRUE(eventually([&] { return !catches(pid(), SIGINT); }));
  EXPECT_EQ(process.state(), QProcess::Running);
  ::kill(static_cast<pid_t>(pid()), SIGINT);
  EXPECT_TRUE(process.waitForFinished(20000));
  EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
  EXPECT_EQ(process.exitCode(), SIGINT);
  ::close(wire);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // for QProcess
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
