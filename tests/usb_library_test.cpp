// libdogs102 on FT232R bridges emulated at the kernel's USB interface: the
// C interface lists them, opens one by its description, and what goes out is
// what the program sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dogs102/dogs102.h"
#include "emulated_ft232r.h"
#include "fakes.h"

namespace dogs {
namespace {

using testing::commandSamples;
using testing::EmulatedFt232r;
using testing::kBaud38400;
using testing::kBitbangAllOutputs;
using testing::Testbed;

// Two bridges on bus 1; libusb lists the second (address 3) first.
struct LibraryTwoBridges : ::testing::Test {
  // The testbed comes first because both bridges attach to it while being built and must be gone
  // before it is.
  Testbed testbed;
  EmulatedFt232r first{testbed, testing::kFirstBridge};
  EmulatedFt232r second{testbed, testing::kSecondBridge};
};

TEST_F(LibraryTwoBridges, ListFillsAsManyAsAskedAndCountsThemAll) {
  // With no array and room for none, the call only counts.
  EXPECT_EQ(dogs102_list(nullptr, 0), 2);
  dogs102_bridge_info one[1]{};
  // The result is the number of bridges found, not of entries filled: 2 although there is room for
  // one.
  ASSERT_EQ(dogs102_list(one, 1), 2);
  EXPECT_EQ(one[0].index, 0);
  EXPECT_STREQ(one[0].device, "d:001/003");
  EXPECT_EQ(one[0].vendor, 0x0403U);
  EXPECT_EQ(one[0].product, 0x6001U);
  EXPECT_STREQ(one[0].manufacturer, "FTDI");
  EXPECT_STREQ(one[0].description, "FT232R USB UART");
  EXPECT_STREQ(one[0].serial, "B20QRT7X");
  // Zeroed and one entry larger than needed, so that a write past the two bridges would show in
  // the last entry.
  dogs102_bridge_info both[3]{};
  ASSERT_EQ(dogs102_list(both, 3), 2);
  EXPECT_STREQ(both[1].device, "d:001/002");
  EXPECT_STREQ(both[1].serial, "A10KZP5Q");
  EXPECT_EQ(both[2].device[0], '\0') << "nothing past the bridges found";
}

TEST_F(LibraryTwoBridges, OpensTheDescribedBridgeAndSendsWhatStartAndFrameSend) {
  dogs102* display = nullptr;
  // The serial number picks the bridge that is listed second, so simply taking the first one found
  // would fail the checks on `second` below.
  ASSERT_EQ(dogs102_open(&display, "s:0x0403:0x6001:A10KZP5Q"), DOGS102_OK)
      << dogs102_error(display);
  ASSERT_EQ(dogs102_start(display), DOGS102_OK) << dogs102_error(display);
  const std::vector<unsigned char> frame(DOGS102_FRAME_BYTES, 0x5A);
  // The result is the number of pages sent: all 8 at first, then 0 because the same frame is
  // already on the display.
  ASSERT_EQ(dogs102_frame(display, frame.data()), 8);
  ASSERT_EQ(dogs102_frame(display, frame.data()), 0);
  dogs102_close(display);

  const auto controls = first.controls();
  ASSERT_GE(controls.size(), 2U);
  // Only the last two requests are compared, which leaves open how many opening and starting make
  // before them.
  EXPECT_EQ(controls[controls.size() - 2], kBaud38400);
  EXPECT_EQ(controls.back(), kBitbangAllOutputs);
  // The start-up, then the whole frame (which libftdi hands on in chunks),
  // and nothing for the unchanged one.
  const auto writes = first.bulk();
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes[0], commandSamples({0x40, 0xA1, 0xC0, 0xA4, 0xA6, 0xA2, 0x2F, 0x27, 0x81, 0x10,
                                       0xFA, 0x90, 0xAF}));
  // Samples are summed over all transfers, since chunk borders need not match pages. Each page is
  // 3 commands and 128 data bytes: 312 + 8 x 131 x 24 = 25464.
  EXPECT_EQ(first.bulkSamples().size(), writes[0].size() + 8U * 131U * 24U);
  EXPECT_TRUE(second.bulk().empty());
  EXPECT_TRUE(second.controls().empty());
}

TEST_F(LibraryTwoBridges, ARefusedBaudRateIsNotKeptForTheNextStart) {
  dogs102* display = nullptr;
  ASSERT_EQ(dogs102_open(&display, "s:0x0403:0x6001:A10KZP5Q"), DOGS102_OK)
      << dogs102_error(display);
  // The refusal leaves the handle usable, with libftdi's own reason in brackets after the message.
  EXPECT_EQ(dogs102_set_baudrate(display, 2000000000), DOGS102_ERROR_BAUDRATE);
  EXPECT_NE(
      std::string(dogs102_error(display)).find("Baudraten Einstellungsfehler (set baud rate: "),
      std::string::npos)
      << dogs102_error(display);
  // Drops the requests made so far, so the rate found below can only come from the start that
  // follows.
  first.forget();
  ASSERT_EQ(dogs102_start(display), DOGS102_OK) << dogs102_error(display);
  const auto controls = first.controls();
  ASSERT_GE(controls.size(), 2U);
  EXPECT_EQ(controls[controls.size() - 2], kBaud38400);
  dogs102_close(display);
}

TEST_F(LibraryTwoBridges, ABridgeThatIsNotThereIsAFailedOpenWithTheReason) {
  dogs102* display = nullptr;
  EXPECT_EQ(dogs102_open(&display, "d:001/009"), DOGS102_ERROR_OPEN);
  // A failed open still hands back a handle: it carries the reason, and the caller has to close it
  // as after a successful one.
  ASSERT_NE(display, nullptr);
  const std::string reason = dogs102_error(display);
  EXPECT_NE(reason.find("Open failed"), std::string::npos) << reason;
  // The reason names the address as parsed, without its leading zeros: 001/009 becomes 1/9.
  EXPECT_NE(reason.find("no FTDI bridge matches d:1/9"), std::string::npos) << reason;
  dogs102_close(display);
}

TEST(LibraryNoBridge, ListFindsNoneAndOpenSaysSo) {
  Testbed empty;
  EXPECT_EQ(dogs102_list(nullptr, 0), 0);
  dogs102* display = nullptr;
  // A null description asks for no particular bridge, so the reason says that none was found
  // instead of naming one that did not match.
  EXPECT_EQ(dogs102_open(&display, nullptr), DOGS102_ERROR_OPEN);
  EXPECT_NE(std::string(dogs102_error(display)).find("no FTDI bridge found"), std::string::npos)
      << dogs102_error(display);
  dogs102_close(display);
}

}  // namespace
}  // namespace dogs
