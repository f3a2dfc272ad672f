// The display controller model and the simulated bridge, and the commands seen
// through them: what the display would show, decoded from the pin samples.
#include <gtest/gtest.h>

#include <random>

#include "display/controller.h"
#include "display/controller_model.h"
#include "display/simulated_bridge.h"
#include "display/transfer.h"
#include "fakes.h"
#include "image/editor.h"
#include "text/glyphs.h"
#include "text/text_writer.h"

namespace dogs {
namespace {

struct SimulatedFixture : ::testing::Test {
  void type(const std::u32string& text) { writer.Textschreiben(text); }
  // Columns 0-7 of a text cell as the model holds them.
  std::array<std::uint8_t, 8> cell(int line, int index) const {
    std::array<std::uint8_t, 8> columns{};
    for (int k = 0; k < 8; ++k)
      columns[static_cast<std::size_t>(k)] = model.ram(line, index * 8 + k);
    return columns;
  }
  bool ramBlank() const {
    for (int page = 0; page < 8; ++page)
      for (int column = 0; column < 128; ++column)
        if (model.ram(page, column) != 0) return false;
    return true;
  }

  ControllerModel model;
  SimulatedBridge bridge{model};
  DisplayLink link{bridge};
  Bildpuffer image;
  Textcursor cursor;
  TextWriter writer{link, cursor};
  testing::RecordingSurface surface;
};

TEST_F(SimulatedFixture, StartBringsTheDisplayUpAsConfigured) {
  Start(link);
  EXPECT_TRUE(model.displayOn());
  EXPECT_TRUE(model.segReversed());
  EXPECT_FALSE(model.comReversed());
  EXPECT_FALSE(model.allPixelsOn());
  EXPECT_FALSE(model.inverse());
  EXPECT_FALSE(model.bias17());
  EXPECT_EQ(model.startLine(), 0);
  EXPECT_EQ(model.contrast(), 16);
  EXPECT_EQ(model.powerControl(), 7);
  EXPECT_EQ(model.resistorRatio(), 7);
  EXPECT_EQ(model.advancedControl(), 0x90);
  EXPECT_EQ(model.commandBytes(), 13U);
  EXPECT_EQ(model.dataBytes(), 0U);
  EXPECT_EQ(model.oddities().total(), 0U);
  EXPECT_EQ(bridge.baudRate(), 38400U);
}

TEST_F(SimulatedFixture, AnImageDrawnWithTheEditorAppearsPixelForPixel) {
  Start(link);
  std::mt19937 random(7);
  for (int i = 0; i < 600; ++i) {
    Mausdruck(surface, image, std::uniform_real_distribution<double>(0, 12800)(random),
              std::uniform_real_distribution<double>(0, 6400)(random));
  }
  Bildschreiben(link, image.bytes());
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 128; ++x) {
      ASSERT_EQ((model.ram(y / 8, x) >> (y % 8) & 1) != 0, image.lit(x, y)) << x << "," << y;
      if (x < 102) {
        ASSERT_EQ(model.visiblePixel(x, y), image.lit(x, y)) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(model.oddities().total(), 0U);
  EXPECT_EQ(model.page(), 7);
  EXPECT_EQ(model.column(), 128);
}

TEST_F(SimulatedFixture, TextShowsItsGlyphsAtTheTopLeft) {
  Start(link);
  type(U"AB");
  EXPECT_EQ(cell(0, 0), parseGlyph(Zeichensatz(U'A')));
  EXPECT_EQ(cell(0, 1), parseGlyph(Zeichensatz(U'B')));
  // The "A" as seen on the glass: its crossbar sits on row 4, columns 1-6 are lit.
  EXPECT_TRUE(model.visiblePixel(1, 4));
  EXPECT_TRUE(model.visiblePixel(6, 4));
  EXPECT_FALSE(model.visiblePixel(0, 4));
  EXPECT_EQ(model.oddities().total(), 0U);
}

TEST_F(SimulatedFixture, FullTextFillsEveryLineThenClearsAndStartsAtTheTop) {
  Start(link);
  std::u32string page;
  for (int line = 0; line < 8; ++line)
    page += std::u32string(16, static_cast<char32_t>(U'A' + line));
  type(page);
  for (int line = 0; line < 8; ++line) {
    for (int index = 0; index < 16; ++index)
      ASSERT_EQ(cell(line, index), parseGlyph(Zeichensatz(static_cast<char32_t>(U'A' + line))));
  }
  type(U"Z");
  EXPECT_EQ(cell(0, 0), parseGlyph(Zeichensatz(U'Z')));
  for (int line = 1; line < 8; ++line) EXPECT_EQ(cell(line, 0), (std::array<std::uint8_t, 8>{}));
  EXPECT_EQ(model.oddities().total(), 0U);

  LCDloeschen(link);
  EXPECT_TRUE(ramBlank());
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 102; ++x) ASSERT_FALSE(model.visiblePixel(x, y));
}

TEST(SimulatedBridge, BehavesAsOneAttachedBridge) {
  ControllerModel model;
  SimulatedBridge bridge(model);
  DeviceHandle handle = 0;
  DeviceHandle other = 0;
  std::uint32_t written = 0;
  const std::uint8_t sample = 0xF0;
  EXPECT_NE(bridge.write(0, {&sample, 1}, written), Status::ok);
  EXPECT_NE(bridge.open(1, other), Status::ok);
  ASSERT_EQ(bridge.open(0, handle), Status::ok);
  EXPECT_NE(handle, 0U);
  EXPECT_NE(bridge.open(0, other), Status::ok);  // claimed already
  EXPECT_NE(bridge.setBaudRate(handle + 1, 38400), Status::ok);
  EXPECT_EQ(bridge.close(handle), Status::ok);
  EXPECT_NE(bridge.close(handle), Status::ok);
  EXPECT_NE(bridge.write(handle, {&sample, 1}, written), Status::ok);
  ASSERT_EQ(bridge.open(0, other), Status::ok);
  EXPECT_NE(other, handle);  // a stale handle never comes back to life
}

TEST(SimulatedBridge, SamplesReachThePinsOnlyInBitbangModeWithAllOutputs) {
  for (const auto& [mask, mode, reaches] :
       {std::tuple{0xFF, 0x00, false}, std::tuple{0x0F, 0x01, false},
        std::tuple{0xFF, 0x01, true}}) {
    ControllerModel model;
    SimulatedBridge bridge(model);
    DisplayLink link(bridge);
    link.Oeffnen();
    ASSERT_EQ(bridge.setBitMode(link.Handle(), PinMask(static_cast<std::uint8_t>(mask)),
                                static_cast<BitMode>(mode)),
              Status::ok);
    LCDinit(link);
    EXPECT_EQ(model.displayOn(), reaches) << mask << " " << mode;
  }
}

// Feeds bytes through the real encoder, with chip select low.
struct ModelFixture : ::testing::Test {
  void command(std::initializer_list<int> bytes) {
    for (const int b : bytes) {
      encoder.Binbyte(static_cast<std::uint8_t>(b));
      encoder.Befehlsbyte();
    }
    flush();
  }
  void data(std::initializer_list<int> bytes) {
    for (const int b : bytes) {
      encoder.Binbyte(static_cast<std::uint8_t>(b));
      encoder.Datenbyte();
    }
    flush();
  }
  void flush() {
    model.feed(encoder.Sendepuffer());
    encoder.SendepufferLeeren();
  }
  ControllerModel model;
  Encoder encoder;
};

TEST_F(ModelFixture, ChipSelectDropsAPartialByte) {
  command({0xAF});
  encoder.Binbyte(0xA7);
  encoder.Befehlsbyte();
  model.feed(std::span(encoder.Sendepuffer()).first(12));  // four bits of 0xA7
  encoder.SendepufferLeeren();
  model.feed(0xF8);  // chip select up
  model.feed(0xF0);
  command({0xA5});
  EXPECT_EQ(model.oddities().truncatedBytes, 1U);
  EXPECT_FALSE(model.inverse());
  EXPECT_TRUE(model.allPixelsOn());
}

TEST_F(ModelFixture, TwoByteCommandsTakeTheNextCommandByte) {
  command({0x81});
  data({0x55});  // a data byte while the argument is due: written, and counted
  command({0x3F, 0xFA, 0x93});
  EXPECT_EQ(model.contrast(), 0x3F);
  EXPECT_EQ(model.advancedControl(), 0x93);
  EXPECT_EQ(model.oddities().dataWhileArgumentPending, 1U);
  EXPECT_EQ(model.oddities().dataBeforePageAddress, 1U);
  EXPECT_EQ(model.ram(0, 0), 0x55);
}

TEST_F(ModelFixture, ColumnAddressStopsAtTheLastColumnUnlessWrapIsOn) {
  command({0xB2, 0x18, 0x02});  // page 2, column 130
  data({1, 2, 3});
  EXPECT_EQ(model.ram(2, 130), 1);
  EXPECT_EQ(model.ram(2, 131), 3);          // overwritten: the address stays at 131
  command({0xFA, 0x92, 0xB3, 0x18, 0x03});  // column wrap on, page 3, column 131
  data({4, 5});
  EXPECT_EQ(model.ram(3, 131), 4);
  EXPECT_EQ(model.ram(3, 0), 5);
}

// With page wrap-around on too, the page after the last (8, the ninth) is 0.
TEST_F(ModelFixture, PagesWrapAroundAfterTheNinth) {
  command({0xFA, 0x93, 0xB7, 0x18, 0x03});  // column and page wrap on, page 7, column 131
  data({1, 2});
  EXPECT_EQ(model.ram(8, 0), 2);
  command({0xB8, 0x18, 0x03});  // page 8, column 131
  data({3, 4});
  EXPECT_EQ(model.ram(8, 131), 3);
  EXPECT_EQ(model.ram(0, 0), 4);
  EXPECT_EQ(model.page(), 0);
  EXPECT_EQ(model.ram(1, 0), 0);
}

// The system reset puts the rows back in their normal order, as it does
// the start line, the address and the contrast.
TEST_F(ModelFixture, ResetPutsTheRowDirectionBack) {
  command({0xC8, 0x41, 0xB3, 0x81, 0x20});
  ASSERT_TRUE(model.comReversed());
  command({0xE2});
  EXPECT_FALSE(model.comReversed());
  EXPECT_EQ(model.startLine(), 0);
  EXPECT_EQ(model.page(), 0);
  EXPECT_EQ(model.contrast(), ControllerModel::kDefaultContrast);
}

TEST_F(ModelFixture, PictureFollowsDirectionStartLineInverseAndPower) {
  command({0xAF, 0xA1, 0xB0, 0x10, 0x00});
  data({0x01});  // RAM page 0 column 0, row 0
  EXPECT_TRUE(model.visiblePixel(0, 0));
  command({0xA0});  // SEG normal: columns 30-131, mirrored
  EXPECT_FALSE(model.visiblePixel(0, 0));
  command({0xB0, 0x18, 0x03});
  data({0x01});  // column 131
  EXPECT_TRUE(model.visiblePixel(0, 0));
  command({0xA1, 0x41});  // start line 1: row 0 shows RAM row 1
  EXPECT_FALSE(model.visiblePixel(0, 0));
  EXPECT_TRUE(model.visiblePixel(0, 63));
  command({0x40, 0xC8});  // COM reversed: RAM row 0 at the bottom
  EXPECT_TRUE(model.visiblePixel(0, 63));
  command({0xC0, 0xA7});
  EXPECT_FALSE(model.visiblePixel(0, 0));
  EXPECT_TRUE(model.visiblePixel(1, 0));
  command({0xA6, 0xAE});
  EXPECT_FALSE(model.visiblePixel(0, 0));
  command({0xAF, 0xE2});  // reset: contrast and addresses back to defaults
  EXPECT_EQ(model.contrast(), ControllerModel::kDefaultContrast);
  EXPECT_EQ(model.column(), 0);
}

TEST(ControllerModelRobustness, ArbitrarySampleStreamsStayInBounds) {
  // Under the sanitizers this finds any read or write out of bounds.
  std::mt19937 random(20261217);
  for (int run = 0; run < 200; ++run) {
    ControllerModel model;
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 20000);
    const int count = length(random);
    for (int i = 0; i < count; ++i) {
      // Mostly well-formed bit cycles, sometimes anything at all.
      model.feed(static_cast<std::uint8_t>(run % 2 == 0 ? byte(random) : (byte(random) & 0xF7)));
    }
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 102; ++x) (void)model.visiblePixel(x, y);
    EXPECT_LT(model.column(), 256);  // the address register; writes past 131 are refused
    EXPECT_LT(model.page(), ControllerModel::kRamPages);
  }
}

}  // namespace
}  // namespace dogs
