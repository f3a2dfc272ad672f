// Clearing the display and sending the frame buffer: every write's size and content.
#include <gtest/gtest.h>

#include "display/controller.h"
#include "display/transfer.h"
#include "fakes.h"
#include "image/frame_buffer.h"

namespace dogs {
namespace {

using testing::byteSamples;
using testing::concat;
using testing::RecordingBridge;
using testing::repeat;
using testing::Samples;

// Each test begins with a started link and an empty record, so index 0 is the first write of the
// transfer under test. The link is built on the bridge and must stay declared after it.
struct TransferFixture : ::testing::Test {
  void SetUp() override {
    Start(link);
    bridge.calls.clear();
  }
  RecordingBridge bridge;
  DisplayLink link{bridge};
  Bildpuffer image;
};

Samples command(std::uint8_t b) { return byteSamples(b, false); }
// A full page of blank data: 128 * 24 = 3072 samples.
const Samples kZeroData = repeat(byteSamples(0, true), 128);

// The clear doesn't empty its send buffer between the address commands, so each address write
// repeats what came before it, back to the previous page's data. The data write starts afresh.
TEST_F(TransferFixture, ClearAccumulatesAddressWritesOnTopOfThePreviousPage) {
  LCDloeschen(link);

  const auto writes = bridge.writes();
  ASSERT_EQ(writes.size(), 32U);
  for (std::uint8_t page = 0; page < 8; ++page) {
    // Page 0 carries nothing, even though the start-up write went out just before.
    const Samples carried = page == 0 ? Samples() : kZeroData;
    const Samples pageCommand = command(static_cast<std::uint8_t>(0xB0 + page));
    EXPECT_EQ(writes[page * 4U + 0], concat({carried, pageCommand})) << "page " << int(page);
    EXPECT_EQ(writes[page * 4U + 1], concat({carried, pageCommand, command(0x10)}));
    EXPECT_EQ(writes[page * 4U + 2], concat({carried, pageCommand, command(0x10), command(0x00)}));
    EXPECT_EQ(writes[page * 4U + 3], kZeroData);
  }
  EXPECT_EQ(writes[1].size(), 48U);
  // Page 0's 3072 data samples and one command of 24. By write 6 three commands have gathered:
  // 3072 + 72 = 3144.
  EXPECT_EQ(writes[4].size(), 3096U);
  EXPECT_EQ(writes[6].size(), 3144U);
}

TEST_F(TransferFixture, ImageGoesOutAsFourWritesPerPage) {
  image.toggle(0, 0);     // bit 0 of byte 0
  image.toggle(127, 63);  // bit 7 of byte 1023
  // Row 9 lies in page 1, as 9 / 8 = 1, which gives byte 128 + 5 and bit 9 % 8 = 1.
  image.toggle(5, 9);     // bit 1 of byte 133
  // A copy, to show that sending leaves the image as it was.
  const Bildpuffer before = image;
  Bildschreiben(link, image.bytes());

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
  // Eight pages of three 24-sample commands and 3072 data samples: 8 * 3144.
  EXPECT_EQ(total, 25152U);
  // Page 0 starts with data byte 0x01 followed by zero bytes.
  EXPECT_EQ(writes[3], concat({byteSamples(0x01, true), repeat(byteSamples(0, true), 127)}));
  EXPECT_EQ(image.bytes(), before.bytes());
  // The send buffer isn't emptied after the transfer: it still holds page 7's data.
  EXPECT_EQ(link.encoder().Sendepuffer(), writes[31]);
}

TEST_F(TransferFixture, EmptyImageSendsTheSameDataAsClearButShortAddressWrites) {
  Bildschreiben(link, image.bytes());
  const auto imageWrites = bridge.writes();
  bridge.calls.clear();
  LCDloeschen(link);
  const auto clearWrites = bridge.writes();
  // Every fourth write, from index 3 to 31, is a page's data.
  for (std::size_t i = 3; i < 32; i += 4) EXPECT_EQ(imageWrites[i], clearWrites[i]);
  // Starts at page 1, where the clear begins to repeat the page before: its write 4 has 3096
  // samples, the image's has 24.
  for (std::size_t i = 4; i < 32; ++i) {
    if (i % 4 != 3) {
      EXPECT_EQ(imageWrites[i].size(), 24U);
    }
  }
}

// Text in a font sends only the pages it touches, each exactly as Bildschreiben
// sends that page, in ascending order.
TEST_F(TransferFixture, ChosenPagesGoOutAsBildschreibenSendsThemAndNoOthers) {
  for (int column = 0; column < 128; ++column) {
    image.toggle(column, 17);  // page 2
    image.toggle(column, 63);  // page 7
  }
  // A lit pixel that would show if page 0 were sent by mistake.
  image.toggle(3, 0);  // page 0: not chosen
  Bildschreiben(link, image.bytes());
  const auto whole = bridge.writes();
  bridge.calls.clear();

  // A bitset reads its text from the highest bit down, so the first 1 is page 7 and the other is
  // page 2.
  sendPages(link, image.bytes(), std::bitset<kPages>("10000100"));
  const auto chosen = bridge.writes();
  ASSERT_EQ(chosen.size(), 8U);
  for (std::size_t i = 0; i < 4; ++i) {
    // Page 2 is writes 8 to 11 of the whole image, and page 7 is writes 28 to 31.
    EXPECT_EQ(chosen[i], whole[2 * 4 + i]) << "page 2, write " << i;
    EXPECT_EQ(chosen[4 + i], whole[7 * 4 + i]) << "page 7, write " << i;
  }

  bridge.calls.clear();
  sendPages(link, image.bytes(), {});
  EXPECT_TRUE(bridge.writes().empty());
}

TEST_F(TransferFixture, RefusedWriteInTheMiddleOfAnImageStopsTheTransfer) {
  // Two pages take eight writes; the ninth is page 2's page command and the tenth its upper column
  // address.
  bridge.refuse("write", 10);  // page 2's column-upper address
  EXPECT_THROW(Bildschreiben(link, image.bytes()), BridgeError);
  // The count includes the refused write; the other 22 are not attempted.
  EXPECT_EQ(bridge.writes().size(), 10U);
}

}  // namespace
}  // namespace dogs
