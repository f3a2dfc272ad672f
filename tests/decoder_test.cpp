// Reading a capture back: the controller traffic in it, the faults a real
// module would stumble over, one small fixture a kind, and other pin maps.
#include <gtest/gtest.h>

#include <tuple>

#include "display/capture_decoder.h"
#include "fakes.h"

namespace dogs {
namespace {

using testing::byteSamples;
using testing::commandSamples;
using testing::concat;
using testing::repeat;
using testing::Samples;

std::vector<std::uint8_t> codes(const DecodedCapture& decoded) {
  std::vector<std::uint8_t> out;
  for (const auto& event : decoded.events) {
    if (event.type != DecodedEvent::Type::command) continue;
    out.push_back(event.code);
    if (event.argument) out.push_back(*event.argument);
  }
  return out;
}

TEST(Decoder, CommandsWithArgumentsAndDataRunsComeBackInOrder) {
  const Samples capture = concat({commandSamples({0x40, 0x81, 0x10, 0xB3, 0x11, 0x0E}),
                                  repeat(byteSamples(0xFF, true), 102), commandSamples({0xAF})});
  const DecodedCapture decoded = decodeCapture(capture);
  EXPECT_EQ(decoded.faultCount(), 0U);
  EXPECT_EQ(codes(decoded), (std::vector<std::uint8_t>{0x40, 0x81, 0x10, 0xB3, 0x11, 0x0E, 0xAF}));
  ASSERT_EQ(decoded.events.size(), 7U);
  EXPECT_EQ(decoded.events[1].kind, CommandKind::contrast);
  EXPECT_EQ(decoded.events[1].value, 16);
  EXPECT_EQ(decoded.events[2].kind, CommandKind::page);
  EXPECT_EQ(decoded.events[2].value, 3);
  EXPECT_EQ(decoded.events[3].value, 16);  // column after the high bits
  EXPECT_EQ(decoded.events[4].value, 30);  // and after the low bits
  const DecodedEvent& run = decoded.events[5];
  EXPECT_EQ(run.type, DecodedEvent::Type::data);
  EXPECT_EQ(run.count, 102U);
  EXPECT_EQ(run.page, 3);
  EXPECT_EQ(run.firstColumn, 30);
  EXPECT_EQ(run.lastColumn, 131);
  EXPECT_EQ(decoded.events[6].sample, capture.size() - 2);  // the last bit's rising edge
  EXPECT_EQ(decoded.commandBytes, 7U);
  EXPECT_EQ(decoded.dataBytes, 102U);
  EXPECT_EQ(decoded.minSamplesPerBit, 3U);
  EXPECT_EQ(decoded.maxSamplesPerBit, 3U);
  EXPECT_EQ(decoded.samples, capture.size());
  EXPECT_EQ(decoded.model.ram(3, 131), 0xFF);
}

// ---- one fixture a fault

struct FaultCase {
  const char* name;
  Samples capture;
  Fault fault;
  std::uint64_t at;  // the sample it is reported at
};
void PrintTo(const FaultCase& test, std::ostream* out) { *out << test.name; }

Samples firstSamples(const Samples& samples, std::size_t count) {
  return Samples(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(count));
}

Samples withSample(Samples samples, std::size_t at, std::uint8_t value) {
  samples.at(at) = value;
  return samples;
}

const Samples kPage = commandSamples({0xB0, 0x10, 0x00});

class Faults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Faults, AreFlaggedOnceAtTheirSample) {
  const DecodedCapture decoded = decodeCapture(GetParam().capture);
  ASSERT_EQ(decoded.faultCount(), 1U);
  EXPECT_EQ(decoded.faults[static_cast<std::size_t>(GetParam().fault)], 1U);
  for (const auto& event : decoded.events) {
    if (event.type == DecodedEvent::Type::fault) {
      EXPECT_EQ(event.fault, GetParam().fault);
      EXPECT_EQ(event.sample, GetParam().at);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Faults,
    ::testing::Values(
        // 0xA6's second bit is 0: the data line rises together with the clock.
        FaultCase{"data_changes_with_the_clock", withSample(commandSamples({0xA6}), 4, 0xF3),
                  Fault::setupViolation, 4},
        // A data byte whose CD line goes up only with the last bit's clock.
        FaultCase{"cd_changes_with_the_clock",
                  concat({kPage, withSample(byteSamples(0x00, true), 21, 0xF0)}),
                  Fault::setupViolation, 72 + 22},
        FaultCase{"chip_select_inside_a_byte",
                  concat({firstSamples(commandSamples({0xA7}), 12), Samples{0xF8, 0xF0},
                          commandSamples({0xAF})}),
                  Fault::chipSelectInsideByte, 12},
        FaultCase{"argument_meets_data",
                  concat({kPage, commandSamples({0x81}), byteSamples(0x00, true)}),
                  Fault::missingArgument, 5 * 24 - 2},
        FaultCase{"argument_never_came", concat({commandSamples({0xAF, 0xFA})}),
                  Fault::missingArgument, 48},
        FaultCase{"capture_ends_inside_a_byte", firstSamples(commandSamples({0xAF}), 9),
                  Fault::endsInsideByte, 9}),
    [](const auto& param) { return std::string(param.param.name); });

// Past the last column the address stays: noted once a run, unless it wraps around.
TEST(Decoder, DataPastTheLastColumnIsNotedOnceARunUnlessTheColumnWrapsAround) {
  const Samples overrun =
      concat({commandSamples({0xB0, 0x18, 0x02}), repeat(byteSamples(0x01, true), 5)});
  const DecodedCapture decoded = decodeCapture(overrun);
  EXPECT_EQ(decoded.faultCount(), 0U);
  EXPECT_EQ(decoded.overruns, 1U);
  ASSERT_EQ(decoded.events.back().type, DecodedEvent::Type::overrun);
  EXPECT_EQ(decoded.events.back().sample, 6 * 24 - 2U);  // the third byte: 131 again
  EXPECT_EQ(decodeCapture(
                concat({commandSamples({0xB0, 0x18, 0x02}), repeat(byteSamples(0x01, true), 2)}))
                .overruns,
            0U);
  EXPECT_EQ(decodeCapture(concat({commandSamples({0xFA, 0x92}), overrun})).overruns, 0U);
}

// "Again" counts from the last address change: a new page or a reset starts afresh.
TEST(Decoder, TheLastColumnIsWrittenAgainOnlyWithoutANewAddressBetween) {
  const Samples lastColumn = concat({commandSamples({0xB0, 0x18, 0x03}), byteSamples(0x01, true)});
  const struct {
    const char* name;
    Samples capture;
    std::size_t overruns;
  } cases[] = {
      {"new page", concat({lastColumn, commandSamples({0xB1}), byteSamples(0x01, true)}), 0},
      {"reset",
       concat({lastColumn, commandSamples({0xE2, 0xB0}), repeat(byteSamples(0x01, true), 132)}), 0},
      // the reset alone: its 0/0 is a new address too
      {"reset alone", concat({lastColumn, commandSamples({0xE2}), repeat(byteSamples(0x01, true), 132)}),
       0},
      {"new page, twice",
       concat({lastColumn, commandSamples({0xB1}), repeat(byteSamples(0x01, true), 2)}), 1},
      {"other command", concat({lastColumn, commandSamples({0xA6}), byteSamples(0x01, true)}), 1},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(decodeCapture(test.capture).overruns, test.overruns);
  }
}

// What each command's value says: the column from both halves whichever
// came first, the contrast's 6 bits, and a data run split where the page
// changes under it (column and page wrap-around on).
TEST(Decoder, ValuesAreThoseTheControllerTakes) {
  const Samples capture =
      concat({commandSamples({0x05, 0x12, 0x81, 0xFF, 0xFA, 0x93, 0xB4, 0x18, 0x02}),
              repeat(byteSamples(0x01, true), 4)});
  const DecodedCapture decoded = decodeCapture(capture);
  ASSERT_EQ(decoded.faultCount(), 0U);
  ASSERT_EQ(decoded.events.size(), 9U);
  EXPECT_EQ(decoded.events[0].value, 5);     // column low: 5
  EXPECT_EQ(decoded.events[1].value, 0x25);  // column high keeps the low half: 37
  EXPECT_EQ(decoded.events[2].value, 0x3F);  // contrast 0xFF: 63
  EXPECT_EQ(decoded.events[4].value, 4);     // page 4
  const DecodedEvent& first = decoded.events[7];
  const DecodedEvent& second = decoded.events[8];
  EXPECT_EQ(std::tuple(first.type, first.page, first.firstColumn, first.lastColumn, first.count),
            std::tuple(DecodedEvent::Type::data, 4, 130, 131, 2U));
  EXPECT_EQ(std::tuple(second.type, second.page, second.firstColumn, second.lastColumn, second.count),
            std::tuple(DecodedEvent::Type::data, 5, 0, 1, 2U));
}

// A command whose argument comes only after display data: listed without it
// at once, with the fault, and again with it where it came.
TEST(Decoder, AnArgumentAfterDataIsListedWhereItCame) {
  const Samples capture = concat({kPage, commandSamples({0x81}), byteSamples(0x00, true),
                                  commandSamples({0x20})});
  const DecodedCapture decoded = decodeCapture(capture);
  ASSERT_EQ(decoded.events.size(), 7U);
  EXPECT_EQ(decoded.events[3].code, 0x81);
  EXPECT_FALSE(decoded.events[3].argument.has_value());
  EXPECT_EQ(decoded.events[4].fault, Fault::missingArgument);
  EXPECT_EQ(decoded.events[5].type, DecodedEvent::Type::data);
  EXPECT_EQ(decoded.events[6].code, 0x81);
  EXPECT_EQ(decoded.events[6].argument, std::optional<std::uint8_t>(0x20));
  EXPECT_EQ(decoded.events[6].value, 0x20);
  EXPECT_EQ(decoded.events[6].sample, capture.size() - 2);
  EXPECT_EQ(decoded.model.contrast(), 0x20);
}

// A fault every second sample (data and clock rising together, over and
// over): every one counted, the first ones listed, and nothing kept per fault
// past them, so that memory stays flat however long the capture.
TEST(Decoder, FaultsPastTheFirstHundredAreCountedNotListed) {
  Samples capture;
  for (int i = 0; i < 100'000; ++i) capture.insert(capture.end(), {0x00, 0x03});
  const DecodedCapture decoded = decodeCapture(capture);
  EXPECT_EQ(decoded.faults[static_cast<std::size_t>(Fault::setupViolation)], 100'000U);
  std::size_t listed = 0;
  for (const auto& event : decoded.events) {
    if (event.type == DecodedEvent::Type::fault) ++listed;
  }
  EXPECT_EQ(listed, kListedFaults);
  EXPECT_EQ(decoded.commandBytes, 100'000U / 8);
  EXPECT_EQ(decoded.clockEdges, 100'000U);
}

// Fed in pieces of any size, split inside bytes and between a command and its
// argument, the decoder hands on the same events in the same order as for the
// whole capture, each once it is complete.
TEST(Decoder, PiecesOfAnySizeGiveTheSameEvents) {
  const Samples capture =
      concat({kPage, repeat(byteSamples(0x81, true), 4), commandSamples({0x81}),
              withSample(commandSamples({0x20, 0xB2}), 4, 0xF3), byteSamples(0x0F, true),
              commandSamples({0x18, 0x03}), repeat(byteSamples(0x01, true), 3),
              commandSamples({0xFA}), firstSamples(commandSamples({0xAF}), 10)});
  const DecodedCapture whole = decodeCapture(capture);
  ASSERT_GT(whole.faultCount(), 1U);
  ASSERT_GT(whole.overruns, 0U);
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{24}, std::size_t{1000}}) {
    SCOPED_TRACE(piece);
    std::vector<DecodedEvent> events;
    CaptureDecoder decoder({}, [&events](const DecodedEvent& event) { events.push_back(event); });
    for (std::size_t at = 0; at < capture.size(); at += piece)
      decoder.feed(std::span(capture).subspan(at, std::min(piece, capture.size() - at)));
    decoder.finish();
    ASSERT_EQ(events.size(), whole.events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(events[i].type, whole.events[i].type) << i;
      EXPECT_EQ(events[i].sample, whole.events[i].sample) << i;
      EXPECT_EQ(events[i].code, whole.events[i].code) << i;
      EXPECT_EQ(events[i].argument, whole.events[i].argument) << i;
      EXPECT_EQ(events[i].count, whole.events[i].count) << i;
    }
    EXPECT_EQ(decoder.summary().samples, capture.size());
    EXPECT_EQ(decoder.summary().faultCount(), whole.faultCount());
  }
}

TEST(Decoder, OtherPinMapsReadTheSameTraffic) {
  // data on bit 7, clock on bit 5, CD on bit 0, no chip select recorded.
  const PinMap pins{7, 5, 0, std::nullopt};
  const Samples ours = concat({kPage, repeat(byteSamples(0x81, true), 4), commandSamples({0xA7})});
  Samples theirs;
  for (const std::uint8_t sample : ours) {
    std::uint8_t mapped = 0x08;  // an unrelated bit that happens to be high
    if ((sample & 0x01) != 0) mapped |= 0x80;
    if ((sample & 0x02) != 0) mapped |= 0x20;
    if ((sample & 0x04) != 0) mapped |= 0x01;
    theirs.push_back(mapped);
  }
  const DecodedCapture expected = decodeCapture(ours);
  const DecodedCapture decoded = decodeCapture(theirs, pins);
  EXPECT_EQ(decoded.faultCount(), 0U);
  EXPECT_EQ(codes(decoded), codes(expected));
  EXPECT_EQ(decoded.dataBytes, 4U);
  EXPECT_TRUE(decoded.model.inverse());
  EXPECT_EQ(decoded.model.ram(0, 3), 0x81);
  // Read with our map, bit 3 would be a chip select held high: nothing at all.
  EXPECT_EQ(decodeCapture(theirs).commandBytes, 0U);
}

TEST(Decoder, PinMapsNameEachBitOnceWithinTheByte) {
  EXPECT_TRUE(validPinMap({}));
  EXPECT_TRUE(validPinMap({7, 6, 5, std::nullopt}));
  EXPECT_FALSE(validPinMap({0, 0, 2, 3}));
  EXPECT_FALSE(validPinMap({0, 1, 2, 2}));
  EXPECT_FALSE(validPinMap({0, 1, 8, 3}));
  EXPECT_FALSE(validPinMap({-1, 1, 2, 3}));
}

}  // namespace
}  // namespace dogs
