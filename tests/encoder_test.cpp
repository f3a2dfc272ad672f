/*
 * Turns single bytes into pin samples and checks the result against values worked out by hand.
 * Binbyte sets the bit text, Befehlsbyte or Datenbyte then appends 24 samples for that text to the
 * send buffer, and SendepufferLeeren empties the buffer but keeps the text. Binbyte therefore
 * comes first in these tests. They go from the bit text to the samples, then to the growth of the
 * buffer and a sweep over the 256 byte values.
 */
#include <gtest/gtest.h>

#include "display/encoder.h"
#include "fakes.h"

namespace dogs {
namespace {

using testing::Samples;

TEST(Binbyte, LeavesEightCharactersMostSignificantFirst) {
  Encoder encoder;
  EXPECT_EQ(encoder.Binbyte(0xAF), "10101111");
  EXPECT_EQ(encoder.Bitfolge(), "10101111");
  encoder.Binbyte(0);
  EXPECT_EQ(encoder.Bitfolge(), "00000000");
  // With just the top bit set, a reversed order would show as 00000001.
  encoder.Binbyte(0x80);
  EXPECT_EQ(encoder.Bitfolge(), "10000000");
}

struct EncodeCase {
  std::uint8_t value;
  bool data;
  Samples expected;  // written out by hand from the pin table
  friend void PrintTo(const EncodeCase& c, std::ostream* out) {
    *out << (c.data ? "data 0x" : "command 0x") << std::hex << int(c.value);
  }
};

class EncodeBytes : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeBytes, AppendsTheTwentyFourSamples) {
  const auto& c = GetParam();
  Encoder encoder;
  encoder.Binbyte(c.value);
  c.data ? encoder.Datenbyte() : encoder.Befehlsbyte();
  EXPECT_EQ(encoder.Sendepuffer(), c.expected);
}

// A bit takes three samples: its value sits in the lowest bit, and the middle sample is 2 higher.
// The kLast triples add 4 and are expected for the eighth bit of a data byte. So 0x7C as data,
// 01111100, is k0, five k1, k0 and kLast0.
const Samples k0 = {0xF0, 0xF2, 0xF0};
const Samples k1 = {0xF1, 0xF3, 0xF1};
const Samples kLast0 = {0xF4, 0xF6, 0xF4};
const Samples kLast1 = {0xF5, 0xF7, 0xF5};
using testing::concat;
using testing::repeat;

INSTANTIATE_TEST_SUITE_P(
    Examples, EncodeBytes,
    ::testing::Values(EncodeCase{0xAF, false, concat({k1, k0, k1, k0, repeat(k1, 4)})},
                      EncodeCase{0x40, false, concat({k0, k1, repeat(k0, 6)})},
                      EncodeCase{0x7C, true, concat({k0, repeat(k1, 5), k0, kLast0})},
                      EncodeCase{0x01, true, concat({repeat(k0, 7), kLast1})},
                      EncodeCase{0xFF, true, concat({repeat(k1, 7), kLast1})},
                      EncodeCase{0x00, false, repeat(k0, 8)}));

TEST(Encoder, AppendsWithoutEmptyingAndRepeatsTheLastBitText) {
  Encoder encoder;
  encoder.Binbyte(0x40);
  encoder.Befehlsbyte();
  ASSERT_EQ(encoder.Sendepuffer().size(), 24U);
  encoder.Befehlsbyte();  // no Binbyte in between: the same byte again
  ASSERT_EQ(encoder.Sendepuffer().size(), 48U);
  EXPECT_TRUE(std::equal(encoder.Sendepuffer().begin(), encoder.Sendepuffer().begin() + 24,
                         encoder.Sendepuffer().begin() + 24));
  encoder.SendepufferLeeren();
  EXPECT_TRUE(encoder.Sendepuffer().empty());
  EXPECT_EQ(encoder.Bitfolge(), "01000000");
}

TEST(Encoder, EverySampleStaysWithinTheHeldPins) {
  Encoder encoder;
  for (int value = 0; value < 256; ++value) {
    encoder.Binbyte(static_cast<std::uint8_t>(value));
    encoder.Befehlsbyte();
    encoder.Datenbyte();
  }
  // Two appends of 24 samples for each of 256 values, 12288 in total, which shows that the range
  // check below has samples to look at.
  ASSERT_EQ(encoder.Sendepuffer().size(), 256U * 48U);
  for (const auto sample : encoder.Sendepuffer()) {
    EXPECT_GE(sample, 0xF0);
    EXPECT_LE(sample, 0xF7);
  }
}

}  // namespace
}  // namespace dogs
