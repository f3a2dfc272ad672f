// The bridge operations, "Start" and their failures.
#include <gtest/gtest.h>

#include "display/controller.h"
#include "display/link.h"
#include "display/transfer.h"
#include "fakes.h"

namespace dogs {
namespace {

using testing::byteSamples;
using testing::RecordingBridge;
using testing::Samples;

// The link works on this very bridge, so the bridge has to be declared first: members are built in
// order and destroyed in reverse.
struct LinkFixture : ::testing::Test {
  RecordingBridge bridge;
  DisplayLink link{bridge};
};

TEST_F(LinkFixture, StartConfiguresThenSendsTheStartupSequenceInOneWrite) {
  Start(link);
  EXPECT_EQ(bridge.names(), (std::vector<std::string>{"open", "baud", "mode", "write"}));
  EXPECT_EQ(bridge.openIndexes, std::vector<int>{0});
  EXPECT_EQ(bridge.baudRates, std::vector<std::uint32_t>{38400});
  EXPECT_EQ(bridge.bitModes, (std::vector<std::pair<std::uint8_t, std::uint8_t>>{{0xFF, 1}}));
  EXPECT_EQ(link.Handle(), 7U);
  // The first open hands out handle 7, and each later call must carry it. The open itself is left
  // out, as it has no handle yet.
  for (const auto& call : bridge.calls) {
    if (call.name != "open") {
      EXPECT_EQ(call.handle, 7U) << call.name;
    }
  }

  const Samples sent = bridge.writes().at(0);
  // 13 command bytes of 24 samples each.
  ASSERT_EQ(sent.size(), 312U);
  EXPECT_EQ(sent, testing::commandSamples({0x40, 0xA1, 0xC0, 0xA4, 0xA6, 0xA2, 0x2F, 0x27, 0x81,
                                           0x10, 0xFA, 0x90, 0xAF}));
  for (const auto sample : sent) EXPECT_EQ(sample & 0x04, 0) << "data select in a command";
}

// Sending does not empty the buffer, so a second Senden repeats the start-up sequence. Whoever
// wants to send something new has to clear the encoder first.
TEST_F(LinkFixture, SendenWritesTheWholeBufferAndKeepsIt) {
  Start(link);
  link.Senden();
  EXPECT_EQ(bridge.writes().at(1).size(), 312U);
  EXPECT_EQ(link.encoder().Sendepuffer().size(), 312U);
}

TEST_F(LinkFixture, StartAgainAfterCloseOpensAndInitialisesAgain) {
  Start(link);
  // Schliessen gives a refusal back as its result instead of throwing; an empty result means
  // closed.
  EXPECT_FALSE(link.Schliessen());
  Start(link);
  EXPECT_EQ(bridge.names(), (std::vector<std::string>{"open", "baud", "mode", "write", "close",
                                                      "open", "baud", "mode", "write"}));
  EXPECT_EQ(bridge.calls[4].handle, 7U);
  EXPECT_EQ(link.Handle(), 8U);
  // Equal writes show that the second Start began with an empty buffer; with the first sequence
  // still in it, the write would be 624 samples long.
  EXPECT_EQ(bridge.writes()[0], bridge.writes()[1]);
}

struct FatalCase {
  const char* refused;
  const char* message;
  std::vector<std::string> calls;  // everything the bridge saw
  // Lets GoogleTest name the case in its output instead of dumping the bytes of the struct.
  friend void PrintTo(const FatalCase& c, std::ostream* out) { *out << c.refused << " refused"; }
};

// LinkFixture already brings in ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FatalFailures : public LinkFixture, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(FatalFailures, RaiseTheFixedMessageWithTheLibrarysReasonAndStopTheCommand) {
  bridge.refuse(GetParam().refused);
  bridge.reason = "libftdi says no";
  try {
    Start(link);
    ADD_FAILURE() << "no error raised";
  } catch (const BridgeError& failure) {
    EXPECT_STREQ(failure.message(), GetParam().message);
    EXPECT_EQ(failure.reason(), BridgeReason("libftdi says no"));
  }
  // The list ends with the refused operation: no later step is tried, and the bridge is not closed
  // either.
  EXPECT_EQ(bridge.names(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Start, FatalFailures,
    ::testing::Values(FatalCase{"open", "Open failed", {"open"}},
                      FatalCase{"baud", "Baudraten Einstellungsfehler", {"open", "baud"}},
                      FatalCase{"mode", "Bitmode fehlerhaft gesetzt", {"open", "baud", "mode"}},
                      FatalCase{
                          "write", "Schreiben fehlerhaft", {"open", "baud", "mode", "write"}}));

TEST_F(LinkFixture, RefusedOpenLeavesTheHandleAsItWas) {
  bridge.refuse("open");
  EXPECT_THROW(link.Oeffnen(), BridgeError);
  // 0 is the value before any successful open, and the refused one must not overwrite it.
  EXPECT_EQ(link.Handle(), 0U);
}

TEST_F(LinkFixture, CommandsBeforeStartWriteWithHandleZeroAndEndOnRefusal) {
  try {
    // The test arranges no refusal: the recording bridge turns down handle 0 by itself. The link
    // does not check for an open bridge first, so the write is tried, and the command ends at that
    // first failure.
    LCDloeschen(link);
    ADD_FAILURE() << "no error raised";
  } catch (const BridgeError& failure) {
    EXPECT_STREQ(failure.message(), "Schreiben fehlerhaft");
    EXPECT_EQ(failure.operation(), BridgeOperation::write);
  }
  ASSERT_EQ(bridge.calls.size(), 1U);
  EXPECT_EQ(bridge.calls[0].name, "write");
  EXPECT_EQ(bridge.calls[0].handle, 0U);
}

TEST_F(LinkFixture, RefusedCloseIsReportedAndTheProgramGoesOn) {
  // Closing without an open bridge is still passed on to the bridge, whose refusal comes back as
  // the result.
  const auto before = link.Schliessen();  // before any Start: handle 0
  EXPECT_EQ(bridge.calls.at(0).handle, 0U);
  ASSERT_TRUE(before);
  EXPECT_STREQ(before->message(), "Schliessen FTDI Schaltkreis fehlerhaft");

  Start(link);
  bridge.refuse("close", 2);
  const auto after = link.Schliessen();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->operation(), BridgeOperation::close);
  EXPECT_EQ(link.Handle(), 7U);  // closing leaves the handle alone
}

}  // namespace
}  // namespace dogs
