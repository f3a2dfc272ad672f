// The session: how it assembles its bridge from the options, and what its
// commands do beyond the display code (the text cursor's home).
#include <gtest/gtest.h>
#include <unistd.h>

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

// The session owns the bridge, so the raw pointer is valid only while session lives. The session
// isn't started here: a test that needs an open bridge calls start() itself.
struct SessionFixture : ::testing::Test {
  SessionFixture() {
    auto made = std::make_unique<RecordingBridge>();
    // Taken before the move, which leaves made empty.
    bridge = made.get();
    session = std::make_unique<Session>(std::move(made));
  }
  RecordingBridge* bridge = nullptr;
  std::unique_ptr<Session> session;
};

TEST_F(SessionFixture, ClearingHomesTheCursorSendingAnImageLeavesItAlone) {
  session->start();
  // Five full lines and five characters: line 5, column 40.
  session->writeText(std::u32string(5 * 16 + 5, U'E'));
  ASSERT_EQ(session->cursor().Zeile(), 5);
  ASSERT_EQ(session->cursor().Spalte(), 40);

  session->sendImage();
  EXPECT_EQ(session->cursor().Zeile(), 5);
  EXPECT_EQ(session->cursor().Spalte(), 40);

  // Drops the writes of the start, the text and the image, so that the counts below are the
  // clear's alone.
  bridge->calls.clear();
  session->clearDisplay();
  EXPECT_EQ(bridge->writes().size(), 32U);
  // The clear's second write holds two command bytes of 24 samples each. An image's second write
  // would be 24 samples long.
  EXPECT_EQ(bridge->writes().at(1).size(), 48U);
  EXPECT_EQ(session->cursor().Zeile(), 0);
  EXPECT_EQ(session->cursor().Spalte(), 0);
}

TEST_F(SessionFixture, TheLineAdvanceIsReportedToWhoeverListens) {
  int advances = 0;
  session->setLineAdvanceHandler([&] { ++advances; });
  session->start();
  session->writeText(std::u32string(17, U'A'));
  EXPECT_EQ(advances, 1);
  EXPECT_EQ(session->image()[0], 0);  // the image stays
}

// The two failures reach the caller differently: close() hands its error back as a value,
// sendImage() throws. The refused write is recorded too, and none of an image's other 31 follows
// it.
TEST_F(SessionFixture, AFailedCloseIsReturnedAndAFailedWriteRaised) {
  const auto closed = session->close();  // nothing open: handle 0 is refused
  ASSERT_TRUE(closed);
  EXPECT_STREQ(closed->message(), "Schliessen FTDI Schaltkreis fehlerhaft");
  EXPECT_THROW(session->sendImage(), BridgeError);
  EXPECT_EQ(bridge->writes().size(), 1U);
}

TEST_F(SessionFixture, AfterAnyOtherCommandTheNextFrameGoesOutWhole) {
  // The frame stream only knows what it sent itself: a clear, a picture, text
  // or a new start change the display behind its back.
  const std::pair<const char*, std::function<void(Session&)>> commands[] = {
      {"start", [](Session& s) { s.start(); }},
      {"clear", [](Session& s) { s.clearDisplay(); }},
      {"image", [](Session& s) { s.sendImage(); }},
      {"text", [](Session& s) { s.writeText(U"A"); }},
  };
  session->start();
  Bildpuffer frame;
  frame.toggle(3, 3);
  // Only one pixel is set, yet all eight pages go out, as no earlier frame exists to compare with.
  // The same frame again then sends none.
  ASSERT_EQ(session->sendFrame(frame.bytes()), 8);
  ASSERT_EQ(session->sendFrame(frame.bytes()), 0);
  // Each pass ends with the frame sent whole, which brings the stream back in step. An 8 in the
  // next pass can therefore only come from that pass's own command.
  for (const auto& [name, command] : commands) {
    command(*session);
    EXPECT_EQ(session->sendFrame(frame.bytes()), 8) << "after " << name;
  }
}

TEST(SessionAssembly, SimulatingGivesAModelThatShowsWhatWasSent) {
  SessionOptions options;
  options.simulate = true;
  Session session(options, nullptr);
  ASSERT_NE(session.model(), nullptr);
  int changes = 0;
  // Set before start(), so that the start's write is counted as well: one for it and 32 for the
  // image.
  session.setDisplayChangedHandler([&] { ++changes; });
  session.start();
  session.image().toggle(0, 0);
  session.sendImage();
  EXPECT_TRUE(session.model()->displayOn());
  EXPECT_TRUE(session.model()->visiblePixel(0, 0));
  EXPECT_FALSE(session.model()->visiblePixel(1, 0));
  EXPECT_EQ(changes, 1 + 32);
  EXPECT_EQ(session.model()->oddities().total(), 0U);
}

TEST(SessionAssembly, HardwareComesFromTheFactoryWithTheOptions) {
  SessionOptions options;
  options.device = "s:0x0403:0x6001:A1B2";
  options.baud = 115200;
  // Declared before the session, as is askedFor, because the factory writes to both by reference.
  RecordingBridge* made = nullptr;
  std::string askedFor;
  Session session(options, [&](const SessionOptions& given) {
    askedFor = given.device;
    auto bridge = std::make_unique<RecordingBridge>();
    made = bridge.get();
    return bridge;
  });
  // Checked before start(): the factory has already run in the constructor.
  EXPECT_EQ(askedFor, "s:0x0403:0x6001:A1B2");
  EXPECT_EQ(session.model(), nullptr);
  session.start();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->baudRates, std::vector<std::uint32_t>{115200});
}

TEST(SessionAssembly, WithoutHardwareStartFailsWithAReason) {
  // Neither a simulation nor a factory is given. Construction still succeeds, and the error comes
  // from start().
  Session session(SessionOptions{}, nullptr);
  try {
    session.start();
    ADD_FAILURE() << "no error raised";
  } catch (const BridgeError& failure) {
    EXPECT_STREQ(failure.message(), "Open failed");
    EXPECT_EQ(failure.reason(), BridgeReason(BridgeProblem::noUsbSupport));
  }
}

TEST(SessionAssembly, ACaptureRecordsEverySampleSentAndAnUncreatableOneIsRefused) {
  // The process id keeps test runs that overlap from sharing a file.
  const fs::path path =
      fs::temp_directory_path() / ("dogs102-capture-" + std::to_string(::getpid()));
  {
    // The enclosing block destroys the session before the file is read, so the size doesn't depend
    // on samples still buffered.
    SessionOptions options;
    options.simulate = true;
    options.capturePath = path.string();
    Session session(options, nullptr);
    session.start();
    session.sendImage();
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> captured{std::istreambuf_iterator<char>(in), {}};
  // One byte a sample: 13 start-up bytes of 24 samples make 312, and eight pages of 3 address and
  // 128 data bytes make 8 * 131 * 24 = 25152.
  EXPECT_EQ(captured.size(), 312U + 25152U);
  fs::remove(path);

  SessionOptions bad;
  bad.capturePath = "/nonexistent-dir/capture.bin";
  // The constructor itself throws, without a start().
  EXPECT_THROW(Session(bad, nullptr), SetupError);
}

}  // namespace
}  // namespace dogs
