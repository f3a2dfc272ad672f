// Clearing the display and sending the frame buffer: every write's size and content.
#include <gtest/gtest.h>

#include "display/controller.h"
#include "display/transfer.h"
#include "fakes.h"

namespace dogs {
namespace {

using testing::byteSamples;
using testing::concat;
using testing::RecordingBridge;
using testing::RecordingHost;
using testing::repeat;
using testing::Samples;

struct TransferFixture : ::testing::Test {
  void SetUp() override {
    Start(link);
    bridge.calls.clear();
  }
  RecordingBridge bridge;
  RecordingHost host;
  DisplayLink link{bridge, host};
  Textcursor cursor;
  Bildpuffer image;
};

Samples command(std::uint8_t b) { return byteSamples(b, false); }
const Samples kZeroData = repeat(byteSamples(0, true), 128);

TEST_F(TransferFixture, ClearAccumulatesAddressWritesOnTopOfThePreviousPage) {
  cursor.Spalte = 40;
  cursor.Zeile = 5;
  LCDloeschen(link, cursor);

  const auto writes = bridge.writes();
  ASSERT_EQ(writes.size(), 32U);
  for (std::uint8_t page = 0; page < 8; ++page) {
    const Samples carried = page == 0 ? Samples() : kZeroData;
    const Samples pageCommand = command(static_cast<std::uint8_t>(0xB0 + page));
    EXPECT_EQ(writes[page * 4U + 0], concat({carried, pageCommand})) << "page " << int(page);
    EXPECT_EQ(writes[page * 4U + 1], concat({carried, pageCommand, command(0x10)}));
    EXPECT_EQ(writes[page * 4U + 2], concat({carried, pageCommand, command(0x10), command(0x00)}));
    EXPECT_EQ(writes[page * 4U + 3], kZeroData);
  }
  EXPECT_EQ(writes[1].size(), 48U);
  EXPECT_EQ(writes[4].size(), 3096U);
  EXPECT_EQ(writes[6].size(), 3144U);
  EXPECT_EQ(cursor.Spalte, 0);
  EXPECT_EQ(cursor.Zeile, 0);
}

TEST_F(TransferFixture, ImageGoesOutAsFourWritesPerPage) {
  image.toggle(0, 0);      // bit 0 of byte 0
  image.toggle(127, 63);   // bit 7 of byte 1023
  image.toggle(5, 9);      // bit 1 of byte 133
  const Bildpuffer before = image;
  cursor.Spalte = 24;
  Bildschreiben(link, image);

  const auto writes = bridge.writes();
  ASSERT_EQ(writes.size(), 32U);
  std::size_t total = 0;
  for (int page = 0; page < 8; ++page) {
    EXPECT_EQ(writes[page * 4U + 0], command(static_cast<std::uint8_t>(0xB0 + page)));
    EXPECT_EQ(writes[page * 4U + 1], command(0x10));
    EXPECT_EQ(writes[page * 4U + 2], command(0x00));
    Samples data;
    for (int column = 0; column < 128; ++column) {
      const Samples one = byteSamples(image[static_cast<std::size_t>(page * 128 + column)], true);
      data.insert(data.end(), one.begin(), one.end());
    }
    EXPECT_EQ(writes[page * 4U + 3], data) << "page " << page;
    for (int i = 0; i < 4; ++i) total += writes[page * 4U + static_cast<unsigned>(i)].size();
  }
  EXPECT_EQ(total, 25152U);
  // Page 0 starts with data byte 0x01 followed by zero bytes.
  EXPECT_EQ(writes[3], concat({byteSamples(0x01, true), repeat(byteSamples(0, true), 127)}));
  EXPECT_EQ(image.bytes(), before.bytes());
  EXPECT_EQ(cursor.Spalte, 24);  // the image leaves the text cursor alone
  EXPECT_EQ(link.encoder.Sendepuffer, writes[31]);
}

TEST_F(TransferFixture, EmptyImageSendsTheSameDataAsClearButShortAddressWrites) {
  Bildschreiben(link, image);
  const auto imageWrites = bridge.writes();
  bridge.calls.clear();
  LCDloeschen(link, cursor);
  const auto clearWrites = bridge.writes();
  for (std::size_t i = 3; i < 32; i += 4) EXPECT_EQ(imageWrites[i], clearWrites[i]);
  for (std::size_t i = 4; i < 32; ++i) {
    if (i % 4 != 3) {
      EXPECT_EQ(imageWrites[i].size(), 24U);
    }
  }
}

TEST_F(TransferFixture, RefusedWriteInTheMiddleOfAnImageStopsTheTransfer) {
  bridge.refuse("write", 10);  // page 2's column-upper address
  EXPECT_THROW(Bildschreiben(link, image), ProgramEnded);
  EXPECT_EQ(bridge.writes().size(), 10U);
  EXPECT_EQ(host.messages, std::vector<std::string>{"Schreiben fehlerhaft"});
  EXPECT_EQ(host.ended, 1);
}

TEST(FrameBuffer, PixelsMapToPageBytesAndBits) {
  struct Case { int x, y; std::size_t index; std::uint8_t mask; };
  for (const Case c : {Case{0, 0, 0, 0x01}, Case{127, 63, 1023, 0x80}, Case{5, 9, 133, 0x02},
                       Case{2, 9, 130, 0x02}}) {
    Bildpuffer image;
    image.toggle(c.x, c.y);
    EXPECT_TRUE(image.lit(c.x, c.y));
    for (std::size_t i = 0; i < Bildpuffer::kSize; ++i)
      EXPECT_EQ(image[i], i == c.index ? c.mask : 0) << c.x << "," << c.y << " byte " << i;
    image.toggle(c.x, c.y);
    EXPECT_FALSE(image.lit(c.x, c.y));
    EXPECT_EQ(image[c.index], 0);
  }
  Bildpuffer image;
  image.bytes().fill(0x5A);
  image.clear();
  for (const auto b : image.bytes()) EXPECT_EQ(b, 0);
}

}  // namespace
}  // namespace dogs
