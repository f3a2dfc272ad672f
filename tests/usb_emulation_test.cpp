// The libftdi1 bridge against FT232R bridges emulated at the kernel's USB
// interface (see emulated_ft232r.h): the real libftdi1 and libusb run
// unchanged. Runs with libumockdev-preload.so.0 preloaded (the binary
// re-executes itself with it when started without).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "device/ftdi_bridge.h"
#include "display/controller.h"
#include "display/transfer.h"
#include "emulated_ft232r.h"
#include "fakes.h"
#include "image/frame_buffer.h"
#include "text/text_writer.h"

namespace dogs {
namespace {

using testing::byteSamples;
using testing::commandSamples;
using testing::Control;
using testing::EmulatedFt232r;
using testing::kBaud38400;
using testing::kBaud9600;
using testing::kBitbangAllOutputs;
using testing::kReset;
using testing::raisedMessage;
using testing::Samples;
using testing::Testbed;

// Members are built from top to bottom and destroyed in reverse, so the emulated bridge is
// attached before anything looks for one, and `link` never outlives the `bridge` it was built on.
// A new member that needs one of these goes below it.
struct UsbFixture : ::testing::Test {
  Testbed testbed;
  EmulatedFt232r device{testbed};
  FtdiBridge bridge;
  DisplayLink link{bridge};
};

TEST(UsbNoDevice, StartShowsOpenFailedAndConfiguresNothing) {
  Testbed empty;  // no bridge attached
  FtdiBridge bridge;
  DisplayLink link(bridge);
  EXPECT_EQ(raisedMessage([&] { Start(link); }), "Open failed");
  // The raised message is the general one; the bridge's last error tells that no device was found.
  EXPECT_EQ(bridge.lastError(), BridgeReason(BridgeProblem::notFound));
}

TEST_F(UsbFixture, StartDetachesClaimsConfiguresThenSendsTheStartupSequence) {
  Start(link);
  // On opening, libftdi itself resets the chip and sets 9600 baud; the 38400 request follows. Its
  // value holds a divisor of 3 MHz: 3000000 / 38400 = 78.125, so 4E is the 78 and the top two bits
  // code the eighth. The rate goes out before bitbang mode because libftdi multiplies a rate by
  // four once that mode is on.
  EXPECT_EQ(device.events(),
            (std::vector<std::string>{"detach ftdi_sio", "claim", "control 40 00 0000 0001",
                                      "control 40 03 4138 0000", "control 40 03 C04E 0000",
                                      "control 40 0B 01FF 0001", "bulk 312"}));
  EXPECT_EQ(device.controls(),
            (std::vector<Control>{kReset, kBaud9600, kBaud38400, kBitbangAllOutputs}));
  // The 13 commands share one transfer: 13 x 24 samples make the 312 bytes above.
  EXPECT_EQ(device.bulk().at(0), commandSamples({0x40, 0xA1, 0xC0, 0xA4, 0xA6, 0xA2, 0x2F, 0x27,
                                                 0x81, 0x10, 0xFA, 0x90, 0xAF}));
}

TEST_F(UsbFixture, ImageAndClearGoOutAsTheirExactBulkTransfers) {
  Start(link);
  device.forget();
  Bildpuffer image;
  image.toggle(0, 0);
  Bildschreiben(link, image.bytes());
  auto bulk = device.bulk();
  // Each page takes four transfers: its address, the two column halves and 128 data bytes together
  // (128 x 24 = 3072).
  ASSERT_EQ(bulk.size(), 32U);
  for (std::size_t page = 0; page < 8; ++page) {
    EXPECT_EQ(bulk[page * 4], commandSamples({static_cast<int>(0xB0 + page)}));
    EXPECT_EQ(bulk[page * 4 + 1], commandSamples({0x10}));
    EXPECT_EQ(bulk[page * 4 + 2], commandSamples({0x00}));
    EXPECT_EQ(bulk[page * 4 + 3].size(), 3072U);
  }
  // Pixel (0, 0) is bit 0 of the first byte, so the first column carries 0x01 and the next is
  // blank.
  EXPECT_EQ(Samples(bulk[3].begin(), bulk[3].begin() + 24), byteSamples(0x01, true));
  EXPECT_EQ(Samples(bulk[3].begin() + 24, bulk[3].begin() + 48), byteSamples(0x00, true));

  device.forget();
  LCDloeschen(link);
  bulk = device.bulk();
  ASSERT_EQ(bulk.size(), 32U);
  std::vector<std::size_t> sizes;
  for (const auto& transfer : bulk) sizes.push_back(transfer.size());
  // Here a command transfer repeats the samples gathered before it (24, 48, 72), while the data
  // goes out alone.
  std::vector<std::size_t> expected = {24, 48, 72, 3072};
  // The data samples stay gathered for the next page's commands: 3072 + 24 = 3096.
  for (int page = 1; page < 8; ++page) expected.insert(expected.end(), {3096, 3120, 3144, 3072});
  EXPECT_EQ(sizes, expected);
  EXPECT_TRUE(device.controls().empty());
}

TEST_F(UsbFixture, AFailedBulkTransferEndsTheProgramAndNothingMoreIsSent) {
  Start(link);
  device.forget();
  device.failBulkFrom(6);  // page 1's column-upper address
  Bildpuffer image;
  EXPECT_EQ(raisedMessage([&] { Bildschreiben(link, image.bytes()); }), "Schreiben fehlerhaft");
  // Transfers count from 1: four for page 0, page 1's address, then the failed one, which is
  // recorded too.
  EXPECT_EQ(device.bulk().size(), 6U);
}

TEST_F(UsbFixture, CloseReleasesASecondCloseIsReportedAndStartWorksAgain) {
  Start(link);
  EXPECT_FALSE(link.Schliessen());
  EXPECT_EQ(device.events().back(), "release");
  const auto second = link.Schliessen();
  ASSERT_TRUE(second);
  EXPECT_STREQ(second->message(), "Schliessen FTDI Schaltkreis fehlerhaft");

  device.forget();
  Start(link);
  const auto events = device.events();
  ASSERT_FALSE(events.empty());
  // No detach this time: the kernel driver was not attached again by the close.
  EXPECT_EQ(events.front(), "claim");
  EXPECT_EQ(device.controls(),
            (std::vector<Control>{kReset, kBaud9600, kBaud38400, kBitbangAllOutputs}));
  EXPECT_EQ(device.bulk().size(), 1U);
}

TEST_F(UsbFixture, StartWhileStillOpenIsRefusedBecauseTheInterfaceIsClaimed) {
  Start(link);
  device.forget();
  EXPECT_EQ(raisedMessage([&] { Start(link); }), "Open failed");
  // The refused claim ends the start before any control request or sample is sent.
  EXPECT_EQ(device.events(), std::vector<std::string>{"claim refused"});
}

TEST_F(UsbFixture, TextGoesOutAsAddressesThenOneTransferPerCharacter) {
  Start(link);
  device.forget();
  Textcursor cursor;
  TextWriter writer(link, cursor);
  writer.Textschreiben(U"OK");
  // Three address bytes of 24 samples each, then eight columns per character: 8 x 24 = 192.
  std::vector<std::string> expected = {"bulk 24", "bulk 24", "bulk 24", "bulk 192", "bulk 192"};
  EXPECT_EQ(device.events(), expected);
}

}  // namespace
}  // namespace dogs

int main(int argc, char** argv) {
  const char* preload = std::getenv("LD_PRELOAD");
  if (preload == nullptr || std::strstr(preload, "libumockdev-preload") == nullptr) {
    // The emulation works through the preload library: start again with it.
    setenv("LD_PRELOAD", "libumockdev-preload.so.0", 1);
    // The loader reads LD_PRELOAD only at program start, hence the exec. It returns only on
    // failure; on success the check above finds the name and does not exec again.
    execv("/proc/self/exe", argv);
    std::perror("re-executing with libumockdev-preload.so.0");
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
