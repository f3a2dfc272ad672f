// The font and the text writer with its cursor.
#include <gtest/gtest.h>

#include <algorithm>

#include "display/controller.h"
#include "fakes.h"
#include "text/glyphs.h"
#include "text/text_writer.h"

namespace dogs {
namespace {

using testing::byteSamples;
using testing::concat;
using testing::RecordingBridge;
using testing::RecordingHost;
using testing::RecordingSurface;
using testing::Samples;

TEST(Glyphs, CapitalsAndDigitsHaveGlyphsEverythingElseIsBlank) {
  for (const char32_t c : std::u32string(U"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
    const std::string_view glyph = Zeichensatz(c);
    EXPECT_NE(glyph, kBlankGlyph);
    EXPECT_EQ(std::count(glyph.begin(), glyph.end(), ';'), 7);
    for (const auto column : parseGlyph(glyph)) EXPECT_LT(column, 0x80);
  }
  for (const char32_t c : std::u32string(U"az .,!\u00C4\u00E4\u00DF\U0001F600\t")) {
    EXPECT_EQ(Zeichensatz(c), kBlankGlyph) << static_cast<unsigned>(c);
  }
}

TEST(Glyphs, GlyphTextsParseToTheirColumnBytes) {
  using Columns = std::array<std::uint8_t, 8>;
  EXPECT_EQ(parseGlyph(Zeichensatz(U'A')), (Columns{0x00, 0x7C, 0x12, 0x11, 0x11, 0x12, 0x7C, 0x00}));
  EXPECT_EQ(parseGlyph(Zeichensatz(U'N')), (Columns{0x00, 0x7F, 0x02, 0x0C, 0x30, 0x7F, 0x00, 0x00}));
  EXPECT_EQ(parseGlyph(Zeichensatz(U'4')), (Columns{0x00, 0x0F, 0x08, 0x7C, 0x08, 0x00, 0x00, 0x00}));
  EXPECT_EQ(parseGlyph(kBlankGlyph), Columns{});
  EXPECT_EQ(glyphPartValue("&H7C"), 0x7C);
  EXPECT_EQ(glyphPartValue("&H0"), 0);
  EXPECT_EQ(glyphPartValue("12"), 12);
}

struct WriterFixture : ::testing::Test {
  void SetUp() override {
    Start(link);
    bridge.calls.clear();
  }
  void type(const std::u32string& text) {
    host.textField = text;
    writer.Textschreiben();
  }
  static Samples glyph(char32_t c) {
    Samples out;
    for (const auto column : parseGlyph(Zeichensatz(c))) {
      const Samples one = byteSamples(column, true);
      out.insert(out.end(), one.begin(), one.end());
    }
    return out;
  }
  static std::vector<Samples> lineStart(int page) {
    return {testing::commandSamples({0xB0 + page}), testing::commandSamples({0x10}),
            testing::commandSamples({0x00})};
  }
  std::size_t clears() const {
    return static_cast<std::size_t>(std::count_if(surface.ops.begin(), surface.ops.end(),
                                                  [](const auto& op) { return op.kind == "clear"; }));
  }

  RecordingBridge bridge;
  RecordingHost host;
  RecordingSurface surface;
  DisplayLink link{bridge, host};
  TextWriter writer{link, host, surface};
};

TEST_F(WriterFixture, TwoCapitalsFromHomeAddressTheLineThenOneWriteEach) {
  type(U"AB");
  std::vector<Samples> expected = lineStart(0);
  expected.push_back(glyph(U'A'));
  expected.push_back(glyph(U'B'));
  EXPECT_EQ(bridge.writes(), expected);
  EXPECT_EQ(bridge.writes()[3].size(), 192U);
  EXPECT_EQ(writer.cursor.Spalte, 16);
  EXPECT_EQ(writer.cursor.Zeile, 0);
  EXPECT_EQ(writer.Zeichen, U"B");
  EXPECT_EQ(writer.Zeichendaten, std::string(Zeichensatz(U'B')));
}

TEST_F(WriterFixture, ASecondClickContinuesTheLineWithoutAnAddress) {
  type(U"AB");
  bridge.calls.clear();
  type(U"HELLO");
  std::vector<Samples> expected;
  for (const char32_t c : std::u32string(U"HELLO")) expected.push_back(glyph(c));
  EXPECT_EQ(bridge.writes(), expected);
  EXPECT_EQ(writer.cursor.Spalte, 56);
}

TEST_F(WriterFixture, OtherCharactersAreBlankGlyphsThatAdvanceTheCursor) {
  type(U"a .\u00C4");
  const auto writes = bridge.writes();
  ASSERT_EQ(writes.size(), 7U);
  for (std::size_t i = 3; i < 7; ++i) EXPECT_EQ(writes[i], glyph(U' '));
  EXPECT_EQ(writer.cursor.Spalte, 32);
}

TEST_F(WriterFixture, EmptyFieldSendsNothing) {
  type(U"");
  EXPECT_TRUE(bridge.calls.empty());
}

TEST_F(WriterFixture, SixteenFillTheLineTheSeventeenthStartsTheNextLine) {
  type(U"0123456789ABCDEF");
  EXPECT_EQ(writer.cursor.Spalte, 128);
  EXPECT_EQ(writer.cursor.Zeile, 0);
  EXPECT_EQ(bridge.writes().size(), 3U + 16U);
  EXPECT_EQ(clears(), 0U);

  bridge.calls.clear();
  type(U"G");  // finds the line full: moves on and is written at the new line's start
  std::vector<Samples> expected = lineStart(1);
  expected.push_back(glyph(U'G'));
  EXPECT_EQ(bridge.writes(), expected);
  EXPECT_EQ(writer.cursor.Spalte, 8);
  EXPECT_EQ(writer.cursor.Zeile, 1);
  EXPECT_EQ(clears(), 1U);
}

TEST_F(WriterFixture, AfterTheLastLineTheDisplayIsClearedAndWritingStartsAtTheTop) {
  writer.cursor.Zeile = 7;
  writer.cursor.Spalte = 128;
  type(U"XY");
  const auto writes = bridge.writes();
  // The full clear (32 writes), then line 0's address, then both glyphs.
  ASSERT_EQ(writes.size(), 32U + 3U + 2U);
  EXPECT_EQ(writes[1].size(), 48U);
  EXPECT_EQ(writes[31], testing::repeat(byteSamples(0, true), 128));
  EXPECT_EQ(std::vector<Samples>(writes.begin() + 32, writes.begin() + 35), lineStart(0));
  EXPECT_EQ(writes[35], glyph(U'X'));
  EXPECT_EQ(writes[36], glyph(U'Y'));
  EXPECT_EQ(writer.cursor.Zeile, 0);
  EXPECT_EQ(writer.cursor.Spalte, 16);
  EXPECT_EQ(clears(), 1U);
}

TEST_F(WriterFixture, WalksAllEightLinesAndWrapsAroundWithoutLosingACharacter) {
  // 8 lines x 16 characters, then one more: it clears and lands at line 0.
  std::u32string text(8 * 16, U'M');
  text += U'W';
  type(text);
  EXPECT_EQ(writer.cursor.Zeile, 0);
  EXPECT_EQ(writer.cursor.Spalte, 8);
  EXPECT_EQ(clears(), 8U);  // seven line advances and the clear
  EXPECT_EQ(bridge.writes().back(), glyph(U'W'));
}

TEST_F(WriterFixture, AFailedWriteEndsTheProgramAndNoMoreCharactersGoOut) {
  bridge.refuse("write", 4);  // the first glyph
  host.textField = U"ABC";
  EXPECT_THROW(writer.Textschreiben(), ProgramEnded);
  EXPECT_EQ(bridge.writes().size(), 4U);
  EXPECT_EQ(host.messages, std::vector<std::string>{"Schreiben fehlerhaft"});
}

}  // namespace
}  // namespace dogs
