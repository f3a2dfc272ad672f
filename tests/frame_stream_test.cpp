// The faster wire form of animations and streams: one write per frame with
// the changed pages, each byte encoded as everywhere else.
#include <gtest/gtest.h>

#include "display/controller_model.h"
#include "display/frame_stream.h"
#include "display/simulated_bridge.h"
#include "fakes.h"
#include "image/frame_buffer.h"

namespace dogs {
namespace {

using testing::byteSamples;
using testing::RecordingBridge;
using testing::Samples;

// A page as the frame stream sends it: three address commands, 128 data bytes.
Samples pageSamples(const Bildpuffer& frame, int page) {
  Samples out;
  for (const int command : {0xB0 + page, 0x10, 0x00}) {
    const Samples one = byteSamples(static_cast<std::uint8_t>(command), false);
    out.insert(out.end(), one.begin(), one.end());
  }
  for (int column = 0; column < 128; ++column) {
    const Samples one = byteSamples(frame.byteAt(page, column), true);
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}

Samples pagesSamples(const Bildpuffer& frame, std::initializer_list<int> pages) {
  Samples out;
  for (const int page : pages) {
    const Samples one = pageSamples(frame, page);
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}

Bildpuffer patterned(int seed) {
  Bildpuffer frame;
  for (std::size_t i = 0; i < Bildpuffer::kSize; ++i)
    frame[i] = static_cast<std::uint8_t>(i * 37 + static_cast<std::size_t>(seed));
  return frame;
}

struct FrameStreamFixture : ::testing::Test {
  void SetUp() override {
    link.Oeffnen();
    bridge.calls.clear();
  }
  RecordingBridge bridge;
  DisplayLink link{bridge};
  FrameStream stream{link};
};

TEST_F(FrameStreamFixture, TheFirstFrameSendsAllPagesInOneWrite) {
  const Bildpuffer frame = patterned(1);
  EXPECT_EQ(stream.send(frame.bytes()), 8);
  const auto writes = bridge.writes();
  ASSERT_EQ(writes.size(), 1U);
  EXPECT_EQ(writes[0], pagesSamples(frame, {0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(writes[0].size(), 25152U);
}

TEST_F(FrameStreamFixture, OnlyChangedPagesGoOutAndAnUnchangedFrameMakesNoWrite) {
  Bildpuffer frame = patterned(1);
  (void)stream.send(frame.bytes());
  bridge.calls.clear();

  // One pixel in page 5, the last byte of page 2 (column 127, hidden on the
  // glass but part of the page), and the first byte of page 7.
  frame.toggle(40, 45);
  frame.toggle(127, 16);
  frame[7 * 128] ^= 0x80;
  const Bildpuffer second = frame;
  EXPECT_EQ(stream.send(frame.bytes()), 3);
  EXPECT_EQ(stream.send(frame.bytes()), 0);
  frame.toggle(0, 0);
  EXPECT_EQ(stream.send(frame.bytes()), 1);

  const auto writes = bridge.writes();
  ASSERT_EQ(writes.size(), 2U);
  EXPECT_EQ(writes[0], pagesSamples(second, {2, 5, 7}));
  EXPECT_EQ(writes[1], pagesSamples(frame, {0}));
}

TEST_F(FrameStreamFixture, ForgettingSendsTheWholeFrameAgain) {
  const Bildpuffer frame = patterned(3);
  (void)stream.send(frame.bytes());
  stream.forget();
  EXPECT_EQ(stream.send(frame.bytes()), 8);
  EXPECT_EQ(bridge.writes().size(), 2U);
}

TEST_F(FrameStreamFixture, AFailedWriteIsRaisedAndTheFrameIsSentAgainInFull) {
  const Bildpuffer frame = patterned(2);
  bridge.refuse("write", 1);
  EXPECT_THROW((void)stream.send(frame.bytes()), BridgeError);
  EXPECT_EQ(stream.send(frame.bytes()), 8);
}

// A write that fails part-way leaves the display holding some mix of the two
// frames, so even a page both frames share (here a blank one) goes out again.
TEST_F(FrameStreamFixture, AfterAFailedWriteEveryPageGoesOutEvenOneThatDidNotChange) {
  Bildpuffer first = patterned(4);
  for (int column = 0; column < 128; ++column) first[4 * 128 + column] = 0;
  (void)stream.send(first.bytes());

  Bildpuffer second = first;
  second.toggle(10, 9);   // page 1
  second.toggle(90, 50);  // page 6
  bridge.refuse("write", 2);
  EXPECT_THROW((void)stream.send(second.bytes()), BridgeError);
  EXPECT_EQ(stream.send(second.bytes()), 8);
  EXPECT_EQ(stream.send(second.bytes()), 0);

  const auto writes = bridge.writes();
  ASSERT_EQ(writes.size(), 3U);
  EXPECT_EQ(writes[1], pagesSamples(second, {1, 6}));
  EXPECT_EQ(writes[2], pagesSamples(second, {0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(FrameStreamOnTheModel, TheDisplayShowsEveryFrameAsBildschreibenWould) {
  ControllerModel model;
  SimulatedBridge bridge(model);
  DisplayLink link(bridge);
  Start(link);
  FrameStream stream(link);
  Bildpuffer frame = patterned(5);
  (void)stream.send(frame.bytes());
  for (int step = 0; step < 40; ++step) {
    frame.toggle((step * 13) % 128, (step * 7) % 64);
    (void)stream.send(frame.bytes());
    for (int page = 0; page < 8; ++page)
      for (int column = 0; column < 128; ++column)
        ASSERT_EQ(model.ram(page, column), frame.byteAt(page, column)) << "step " << step;
  }
  EXPECT_EQ(model.oddities().total(), 0U);
}

}  // namespace
}  // namespace dogs
