// The command line on FT232R bridges emulated with umockdev: which bridge
// --device opens, what `list` shows, and how refusals of the real libftdi1
// path reach the user.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "cli/command_line.h"
#include "device/ftdi_bridge.h"
#include "display/controller.h"
#include "display/transfer.h"
#include "emulated_ft232r.h"
#include "recording_console.h"
#include "session/session.h"

namespace dogs {
namespace {

using testing::EmulatedFt232r;
using testing::kFirstBridge;
using testing::kSecondBridge;
using testing::RecordingBridge;
using testing::RecordingConsole;
using testing::Samples;
using testing::Testbed;

// `dogs102-usb ARGS` in this process, with the bridge and lister the program uses.
int runProgram(QStringList arguments, RecordingConsole& console) {
  cli::CommandContext context;
  context.hardware = [](const SessionOptions& options) {
    return std::make_unique<FtdiBridge>(options.device);
  };
  context.listBridges = &listFtdiBridges;
  arguments.prepend("dogs102-usb");
  return cli::runCommandLine(arguments, console, context);
}

// The samples of Start and LCD loeschen, made by the display code itself.
Samples startAndClearSamples() {
  RecordingBridge bridge;
  DisplayLink link(bridge);
  Start(link);
  LCDloeschen(link);
  Samples all;
  for (const auto& write : bridge.writes()) all.insert(all.end(), write.begin(), write.end());
  return all;
}

// Two bridges on bus 1: the first at port 1-1 (address 2), the second at 1-2
// (address 3). libusb lists them in reverse order, so index 0 is the second.
struct TwoBridges : ::testing::Test {
  Testbed testbed;
  EmulatedFt232r first{testbed, kFirstBridge};
  EmulatedFt232r second{testbed, kSecondBridge};
};

TEST_F(TwoBridges, ListShowsEachBridgeWithItsStringsWithoutClaimingOrConfiguringIt) {
  RecordingConsole console;
  EXPECT_EQ(runProgram({"list"}, console), cli::kExitOk);
  EXPECT_EQ(console.lines, (QStringList{
                               R"(0 d:001/003 0x0403:0x6001 "FTDI" "FT232R USB UART" "B20QRT7X")",
                               R"(1 d:001/002 0x0403:0x6001 "FTDI" "FT232R USB UART" "A10KZP5Q")",
                           }));
  EXPECT_TRUE(console.errors.isEmpty()) << console.errors.join('\n').toStdString();
  for (EmulatedFt232r* bridge : {&first, &second}) {
    const auto events = bridge->events();
    EXPECT_NE(std::find(events.begin(), events.end(), "get string 3"), events.end());
    EXPECT_EQ(std::find(events.begin(), events.end(), "claim"), events.end());
    EXPECT_TRUE(bridge->controls().empty());
    EXPECT_TRUE(bridge->bulk().empty());
  }
}

TEST(UsbCommandLineOneBridge, ABridgeWithoutASerialNumberIsListedWithAnEmptyOne) {
  Testbed testbed;
  EmulatedFt232r bridge(testbed, testing::kBridgeWithoutSerial);
  RecordingConsole console;
  EXPECT_EQ(runProgram({"list"}, console), cli::kExitOk) << console.errors.join('\n').toStdString();
  EXPECT_EQ(console.lines, QStringList{R"(0 d:001/002 0x0403:0x6001 "FTDI" "FT232R USB UART" "")"});
  const auto events = bridge.events();
  EXPECT_EQ(std::find(events.begin(), events.end(), "get string 3"), events.end());
}

TEST(UsbCommandLineNoBridge, ListSaysSoWithStatusOne) {
  Testbed empty;
  RecordingConsole console;
  EXPECT_EQ(runProgram({"list"}, console), cli::kExitBridge);
  EXPECT_EQ(console.errors, QStringList{"no FTDI bridge found"});
  EXPECT_TRUE(console.lines.isEmpty());
}

// Which bridge each --device string opens: "first", "second", or none.
struct DeviceCase {
  const char* device;  // null: no --device
  const char* opens;   // "first", "second" or null
};

void PrintTo(const DeviceCase& test, std::ostream* out) {
  *out << (test.device != nullptr ? test.device : "(none)") << " opens "
       << (test.opens != nullptr ? test.opens : "none");
}

class DeviceChoice : public TwoBridges, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceChoice, OpensTheNamedBridgeAndNoOther) {
  const auto& [device, opens] = GetParam();
  QStringList arguments{"clear"};
  if (device != nullptr) arguments << "--device" << device;
  RecordingConsole console;
  const int status = runProgram(arguments, console);

  if (opens == nullptr) {
    EXPECT_EQ(status, cli::kExitBridge);
    ASSERT_EQ(console.errors.size(), 2) << console.errors.join('\n').toStdString();
    EXPECT_EQ(console.errors[0], "Open failed");
    EXPECT_TRUE(console.errors[1].startsWith("open: no FTDI bridge matches"))
        << console.errors[1].toStdString();
    for (EmulatedFt232r* bridge : {&first, &second}) EXPECT_TRUE(bridge->bulk().empty());
    return;
  }
  EXPECT_EQ(status, cli::kExitOk) << console.errors.join('\n').toStdString();
  EmulatedFt232r& chosen = std::string(opens) == "first" ? first : second;
  EmulatedFt232r& other = std::string(opens) == "first" ? second : first;
  EXPECT_EQ(chosen.bulkSamples(), startAndClearSamples()) << "on " << chosen.node();
  const auto chosenEvents = chosen.events();
  ASSERT_FALSE(chosenEvents.empty());
  EXPECT_EQ(chosenEvents.back(), "release");
  EXPECT_TRUE(other.bulk().empty()) << "on " << other.node();
  EXPECT_TRUE(other.controls().empty());
  const auto otherEvents = other.events();
  EXPECT_EQ(std::find(otherEvents.begin(), otherEvents.end(), "claim"), otherEvents.end());
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeviceChoice,
    ::testing::Values(
        DeviceCase{nullptr, "second"},  // index 0
        DeviceCase{"d:001/002", "first"}, DeviceCase{"d:1/3", "second"},
        DeviceCase{"d:0x1/0x2", "first"}, DeviceCase{"s:0x0403:0x6001:A10KZP5Q", "first"},
        DeviceCase{"s:1027:24577:B20QRT7X", "second"}, DeviceCase{"i:0x0403:0x6001", "second"},
        DeviceCase{"i:0x0403:0x6001:1", "first"},
        DeviceCase{"i:1027:24577:1", "first"},           // decimal, as written
        DeviceCase{"s:0x0403:0x6001:A10KZP5", nullptr},  // a prefix of a serial is not it
        DeviceCase{"d:001/004", nullptr}, DeviceCase{"i:0x0403:0x6001:2", nullptr},
        DeviceCase{"i:403:6001", nullptr}));  // decimal 403:6001; "0403" is a usage error

// ---- refusals on one bridge

struct OneBridge : ::testing::Test {
  Testbed testbed;
  EmulatedFt232r bridge{testbed};
};

TEST_F(OneBridge, ACommandConfiguresWritesAndClosesWithNothingBeyondRelease) {
  RecordingConsole console;
  ASSERT_EQ(runProgram({"clear"}, console), cli::kExitOk);
  std::vector<std::string> expected = {"detach ftdi_sio",
                                       "claim",
                                       "control 40 00 0000 0001",
                                       "control 40 03 4138 0000",
                                       "control 40 03 C04E 0000",
                                       "control 40 0B 01FF 0001",
                                       "bulk 312"};
  // LCD loeschen: each page's address writes carry the previous page's data.
  expected.insert(expected.end(), {"bulk 24", "bulk 48", "bulk 72", "bulk 3072"});
  for (int page = 1; page < 8; ++page)
    expected.insert(expected.end(), {"bulk 3096", "bulk 3120", "bulk 3144", "bulk 3072"});
  expected.push_back("release");  // the close: releasing the interface, nothing else
  EXPECT_EQ(bridge.events(), expected);
}

struct StallCase {
  std::uint8_t request;
  std::uint16_t value;
  const char* message;
  const char* operation;  // how the diagnostic line starts
};

void PrintTo(const StallCase& test, std::ostream* out) { *out << test.message; }

class StalledRequest : public OneBridge, public ::testing::WithParamInterface<StallCase> {};

TEST_P(StalledRequest, EndsTheCommandWithItsMessageBeforeAnythingIsWritten) {
  const auto& [request, value, message, operation] = GetParam();
  bridge.stall(request, value);
  RecordingConsole console;
  EXPECT_EQ(runProgram({"clear"}, console), cli::kExitBridge);
  ASSERT_EQ(console.errors.size(), 2) << console.errors.join('\n').toStdString();
  EXPECT_EQ(console.errors[0], message);
  EXPECT_TRUE(console.errors[1].startsWith(operation)) << console.errors[1].toStdString();
  EXPECT_TRUE(bridge.bulk().empty());
  const auto events = bridge.events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "stalled"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StalledRequest,
    ::testing::Values(StallCase{0x03, 0xC04E, "Baudraten Einstellungsfehler", "set baud rate: "},
                      StallCase{0x0B, 0x01FF, "Bitmode fehlerhaft gesetzt", "set bit mode: "}));

TEST_F(OneBridge, UnpluggedInTheMiddleOfAPictureEndsTheCommandAndSendsNoLaterPage) {
  QTemporaryDir dir;
  const QString picture = dir.filePath("picture.lcd");
  {
    std::ofstream out(picture.toStdString(), std::ios::binary);
    for (int i = 0; i < 1024; ++i) out.put(static_cast<char>(i * 7));
  }
  bridge.unplugAtBulk(1 + 4 * 2 + 2);  // Start's write, pages 0 and 1, then page 2's column address
  RecordingConsole console;
  EXPECT_EQ(runProgram({"send", picture}, console), cli::kExitBridge);
  ASSERT_EQ(console.errors.size(), 2) << console.errors.join('\n').toStdString();
  EXPECT_EQ(console.errors[0], "Schreiben fehlerhaft");
  EXPECT_TRUE(console.errors[1].startsWith("write: ")) << console.errors[1].toStdString();
  const auto bulk = bridge.bulk();
  ASSERT_EQ(bulk.size(), 10U);
  EXPECT_EQ(bulk[9],
            testing::commandSamples({0xB2}));  // page 2's address went out, nothing after it
  const auto events = bridge.events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "unplugged");
}

// ---- the display settings through the real libftdi path

// The samples of the display code itself for a session with these options.
Samples sessionSamples(const SessionOptions& options, const std::function<void(Session&)>& steps) {
  auto made = std::make_unique<RecordingBridge>();
  RecordingBridge& recorded = *made;
  Session session(std::move(made), options);
  steps(session);
  Samples all;
  for (const auto& write : recorded.writes()) all.insert(all.end(), write.begin(), write.end());
  return all;
}

TEST_F(OneBridge, ContrastAndUpsideDownFollowStartAsOneBulkWriteAndMoveEveryColumnTo30) {
  RecordingConsole console;
  ASSERT_EQ(runProgram({"clear", "--contrast", "20", "--rotate", "180"}, console), cli::kExitOk)
      << console.errors.join('\n').toStdString();
  const auto bulk = bridge.bulk();
  ASSERT_EQ(bulk.size(), 2U + 32U);
  EXPECT_EQ(bulk[0].size(), 312U);  // Start, unchanged
  EXPECT_EQ(bulk[1], testing::commandSamples({0x81, 20, 0xA0, 0xC8}));
  // The clear: column 30 (0x11, 0x0E) and 102 columns a page.
  EXPECT_EQ(bulk[3], testing::commandSamples({0xB0, 0x11}));
  EXPECT_EQ(bulk[4], testing::commandSamples({0xB0, 0x11, 0x0E}));
  EXPECT_EQ(bulk[5], testing::repeat(testing::byteSamples(0, true), 102));
  SessionOptions options;
  options.contrast = 20;
  options.mounting = Mounting::upsideDown;
  EXPECT_EQ(bridge.bulkSamples(), sessionSamples(options, [](Session& session) {
              session.start();
              session.clearDisplay();
            }));
}

TEST_F(OneBridge, SetSendsStartThenItsSettingsInOneBulkWrite) {
  RecordingConsole console;
  ASSERT_EQ(runProgram({"set", "--contrast", "5", "--inverse", "on", "--scroll", "9", "--sleep"},
                       console),
            cli::kExitOk)
      << console.errors.join('\n').toStdString();
  const auto bulk = bridge.bulk();
  ASSERT_EQ(bulk.size(), 2U);
  EXPECT_EQ(bulk[0], testing::commandSamples({0x40, 0xA1, 0xC0, 0xA4, 0xA6, 0xA2, 0x2F, 0x27, 0x81,
                                              0x10, 0xFA, 0x90, 0xAF}));
  EXPECT_EQ(bulk[1], testing::commandSamples({0x81, 5, 0xA7, 0x49, 0xAE, 0xA5}));
  const auto events = bridge.events();
  EXPECT_EQ(events.back(), "release");
}

// ---- no permission: the program itself, as an unprivileged user

#ifdef DOGS_PROGRAM
struct ProgramRun {
  int status = -1;
  std::string out, err;
};

// Tells on the child's standard error why it could not run the program;
// only calls that are safe between fork and exec.
void reportInChild(const char* what) {
  const int error = errno;
  const char* reason = ::strerrordesc_np(error);
  for (const char* part :
       {"cannot ", what, " " DOGS_PROGRAM ": ", reason != nullptr ? reason : "?", "\n"}) {
    if (::write(STDERR_FILENO, part, std::strlen(part)) < 0) break;
  }
}

// Runs the program with the arguments in a child process; as root, the child
// first drops to user and group 65534, since root may open any device node.
// The child runs the program through a descriptor opened before it dropped
// its rights: a build inside a private (0700) folder is out of that user's
// reach by its path. Status 126: the child could not drop, 127: it could not
// start the program; standard error says why.
ProgramRun runProgramUnprivileged(const std::vector<std::string>& arguments) {
  int outPipe[2], errPipe[2];
  if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return {};
  const int program = ::open(DOGS_PROGRAM, O_RDONLY | O_CLOEXEC);
  std::vector<char*> argv{const_cast<char*>(DOGS_PROGRAM)};
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(outPipe[1], STDOUT_FILENO);
    ::dup2(errPipe[1], STDERR_FILENO);
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    if (program < 0) {
      reportInChild("open");
      _exit(127);
    }
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      reportInChild("drop to user 65534 to run");
      _exit(126);
    }
    // The working directory may be just as private; the program needs none.
    if (::chdir("/") != 0) {
      reportInChild("change to / to run");
      _exit(127);
    }
    ::fexecve(program, argv.data(), environ);
    reportInChild("start");
    _exit(127);
  }
  if (program >= 0) ::close(program);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  ProgramRun run;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  while (open > 0 && ::poll(fds, 2, 10000) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof(buffer));
      if (n <= 0) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// The testbed is private to its creator: its directory is closed to others
// (and a udev monitor binds its socket there), and the sockets through which
// the emulation answers ioctls take connections from the owner only. Opens
// both to the unprivileged child.
void openTestbedToOthers(const std::string& root) {
  namespace fs = std::filesystem;
  fs::permissions(root, fs::perms::all);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_socket()) fs::permissions(entry.path(), fs::perms::all);
  }
}

TEST_F(TwoBridges, ABridgeWithoutPermissionIsListedWithTheReasonAndStartExplainsIt) {
  openTestbedToOthers(testbed.root());
  // The first bridge's node as a udev rule leaves it, the second (index 0) closed.
  ASSERT_EQ(::chmod(first.nodeInTestbed().c_str(), 0666), 0);
  ASSERT_EQ(::chmod(second.nodeInTestbed().c_str(), 0), 0);

  const ProgramRun list = runProgramUnprivileged({"list"});
  ASSERT_NE(list.status, 126) << list.err;
  ASSERT_NE(list.status, 127) << list.err;
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out,
            "0 d:001/003 0x0403:0x6001 no permission to open the bridge: install the udev rule, "
            "see README"
            " [libftdi: libusb_open() failed (-4)]\n"
            R"(1 d:001/002 0x0403:0x6001 "FTDI" "FT232R USB UART" "A10KZP5Q")"
            "\n");

  const ProgramRun clear = runProgramUnprivileged({"clear"});
  EXPECT_EQ(clear.status, 1) << clear.err;
  EXPECT_EQ(clear.err,
            "dogs102-usb: Open failed\n"
            "dogs102-usb: open: no permission to open the bridge: install the udev rule, see README"
            " [d:001/003; libftdi: libusb_open() failed (-4)]\n");

  // libftdi opens every bridge with the ids to read its serial number and
  // gives up at the first it cannot open: the diagnostic names that one.
  const ProgramRun bySerial =
      runProgramUnprivileged({"clear", "--device", "s:0x0403:0x6001:A10KZP5Q"});
  EXPECT_EQ(bySerial.status, 1) << bySerial.err;
  EXPECT_NE(
      bySerial.err.find("open: no permission to open the bridge: install the udev rule, see README"
                        " [d:001/003; libftdi: "),
      std::string::npos)
      << bySerial.err;
  EXPECT_TRUE(second.bulk().empty());
  EXPECT_TRUE(first.bulk().empty());

  // The bridge with permission opens when named by its place.
  const ProgramRun byPlace = runProgramUnprivileged({"clear", "--device", first.busAddress()});
  EXPECT_EQ(byPlace.status, 0) << byPlace.err;
  EXPECT_EQ(first.bulkSamples(), startAndClearSamples());
  EXPECT_TRUE(second.bulk().empty());
}
#endif

}  // namespace
}  // namespace dogs
