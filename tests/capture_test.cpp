// The wire capture behind --capture: it holds exactly what the bridge took, and
// a file that cannot take more costs the capture (reported once, through the
// session's notices) but never the display.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "fakes.h"
#include "session/session.h"

namespace dogs {
namespace {

namespace fs = std::filesystem;
using testing::RecordingBridge;
using testing::Samples;

// A directory of its own for each test, removed afterwards.
struct TempDir {
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "dogs102-capture-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path); }
  fs::path path;
};

Samples fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Samples{std::istreambuf_iterator<char>(in), {}};
}

Samples joined(const std::vector<Samples>& writes) {
  Samples all;
  for (const auto& write : writes) all.insert(all.end(), write.begin(), write.end());
  return all;
}

// A session with a capture in front of a recording bridge; its notices are kept.
struct CapturingSession {
  explicit CapturingSession(const std::string& capturePath) {
    auto made = std::make_unique<RecordingBridge>();
    bridge = made.get();
    SessionOptions options;
    options.capturePath = capturePath;
    session = std::make_unique<Session>(std::move(made), options);
    session->setNoticeHandler([this](const std::string& text) { notices.push_back(text); });
  }
  // Start, two different images, a clear: 97 writes.
  void drive() {
    session->start();
    session->image().toggle(0, 0);
    session->image().toggle(101, 63);
    session->sendImage();
    session->image().toggle(50, 30);
    session->sendImage();
    session->clearDisplay();
  }

  RecordingBridge* bridge = nullptr;
  std::unique_ptr<Session> session;
  std::vector<std::string> notices;
};

TEST(Capture, HoldsEverySampleTheBridgeTookInOrderAndNothingItRefused) {
  TempDir dir;
  const fs::path path = dir.path / "wire.bin";
  std::ofstream(path) << std::string(1 << 20, 'x');  // an older, longer capture: emptied at start
  Samples accepted;
  {
    CapturingSession capturing(path.string());
    capturing.drive();
    // More than a screen of text: on through the clear after the eighth line.
    capturing.session->writeText(std::u32string(8 * 16 + 3, U'W'));
    // The image's second write is refused: the first is captured, the rest never sent.
    capturing.bridge->refuse("write", static_cast<int>(capturing.bridge->writes().size()) + 2);
    EXPECT_THROW(capturing.session->sendImage(), BridgeError);
    EXPECT_TRUE(capturing.notices.empty());
    const auto writes = capturing.bridge->writes();
    accepted = joined({writes.begin(), writes.end() - 1});
  }
  const Samples captured = fileBytes(path);
  ASSERT_EQ(captured.size(), accepted.size());
  EXPECT_TRUE(captured == accepted) << "the capture differs from what the bridge took";
}

// Runs the body in a child process and returns what it reports; the child
// must end normally with status 0.
std::string inChild(const std::function<std::string()>& body) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) {
    ADD_FAILURE() << "pipe";
    return {};
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    const std::string report = body();
    const bool sent =
        ::write(pipeEnds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    ::_exit(sent ? 0 : 3);
  }
  ::close(pipeEnds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the child ended with status " << status
      << (WIFSIGNALED(status) ? " by signal " + std::to_string(WTERMSIG(status)) : std::string());
  return report;
}

// A capture file that stops taking samples: the first failure gives one
// notice, capturing stops, and every write still reaches the display.
TEST(Capture, AFailingFileIsReportedOnceAndTheDisplayKeepsBeingDriven) {
  struct Case {
    const char* what;
    std::string path;      // empty: a file in the test's directory
    rlim_t fileSizeLimit;  // 0: none
    const char* reason;
  };
  TempDir dir;
  const Case cases[] = {
      {"a full disk", "/dev/full", 0, "no space left"},
      // The limit falls inside the first image, in the middle of a write.
      {"a file-size limit", "", 10000, "file too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.path.empty() ? (dir.path / "limited.bin").string() : c.path;
    // Reported from the child: whether a command raised, how many writes the
    // bridge took, then each notice, all separated by NUL.
    const std::string report = inChild([&] {
      if (c.fileSizeLimit != 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // as the program does: EFBIG instead of the signal
        const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("setrlimit failed");
      }
      CapturingSession capturing(path);
      std::string result;
      try {
        capturing.drive();
        result = "driven";
      } catch (const BridgeError& failure) {
        result = failure.message();
      }
      result += '\0' + std::to_string(capturing.bridge->writes().size());
      for (const auto& notice : capturing.notices) result += '\0' + notice;
      return result;
    });
    std::vector<std::string> fields;
    for (std::size_t start = 0, end; start <= report.size(); start = end + 1) {
      end = std::min(report.find('\0', start), report.size());
      fields.push_back(report.substr(start, end - start));
    }
    ASSERT_GE(fields.size(), 2U) << report;
    EXPECT_EQ(fields[0], "driven");
    EXPECT_EQ(fields[1], "97");
    EXPECT_EQ(std::vector<std::string>(fields.begin() + 2, fields.end()),
              std::vector<std::string>{"Capture failed: " + path + "\n" + c.reason});

    if (c.fileSizeLimit != 0) {
      // Up to the limit the capture is whole: the samples the same run sent.
      CapturingSession reference((dir.path / "reference.bin").string());
      reference.drive();
      const Samples sent = joined(reference.bridge->writes());
      const Samples captured = fileBytes(path);
      ASSERT_EQ(captured.size(), c.fileSizeLimit);
      EXPECT_TRUE(std::equal(captured.begin(), captured.end(), sent.begin()));
    }
  }
}

TEST(Capture, WithoutANoticeHandlerTheReportGoesToStandardError) {
  SessionOptions options;
  options.capturePath = "/dev/full";
  Session session(std::make_unique<RecordingBridge>(), options);
  ::testing::internal::CaptureStderr();
  session.start();
  session.sendImage();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Capture failed: /dev/full\nno space left\n");
}

TEST(Capture, AFileThatCannotBeCreatedStopsTheSessionBeforeItStartsWithTheReason) {
  SessionOptions options;
  options.capturePath = "/nonexistent-dir/capture.bin";
  try {
    Session session(options, nullptr);
    ADD_FAILURE() << "no error raised";
  } catch (const SetupError& error) {
    const std::string what = error.what();
    EXPECT_EQ(what, "cannot create capture file /nonexistent-dir/capture.bin: directory missing");
  }
}

// A capture file that another capture holds (its lock, taken here) stops the
// session before it starts, and the file keeps what the other one wrote; once
// the lock is gone the file is taken and emptied.
TEST(Capture, AFileThatAnotherCaptureHoldsIsRefusedAndLeftAsItIs) {
  TempDir dir;
  const fs::path path = dir.path / "wire.bin";
  const std::string earlier = "earlier samples";
  std::ofstream(path) << earlier;
  const int held = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  SessionOptions options;
  options.capturePath = path.string();
  try {
    Session session(options, nullptr);
    ADD_FAILURE() << "no error raised";
  } catch (const SetupError& error) {
    EXPECT_EQ(std::string(error.what()),
              "capture file " + path.string() + " is in use: another capture is writing it");
  }
  EXPECT_EQ(fileBytes(path), Samples(earlier.begin(), earlier.end()));
  ::close(held);

  // While a session captures, the file is locked against the next one.
  CapturingSession first(path.string());
  EXPECT_TRUE(fileBytes(path).empty());
  EXPECT_THROW(CapturingSession second(path.string()), SetupError);
  first.drive();
  EXPECT_EQ(fileBytes(path), joined(first.bridge->writes()));

  // A device is everyone's: two captures into /dev/null both go on.
  CapturingSession one("/dev/null");
  EXPECT_NO_THROW(CapturingSession other("/dev/null"));
}

}  // namespace
}  // namespace dogs
