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
using testing::Samples;

// A glyph is a text of eight parts, one a column, hence seven semicolons. Values below 0x80 leave
// bit 7 clear, the last of the page's eight rows, which keeps text lines apart.
TEST(Glyphs, CapitalsAndDigitsHaveGlyphsEverythingElseIsBlank) {
  for (const char32_t c : std::u32string(U"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
    const std::string_view glyph = Zeichensatz(c);
    EXPECT_NE(glyph, kBlankGlyph);
    EXPECT_EQ(std::count(glyph.begin(), glyph.end(), ';'), 7);
    for (const auto column : parseGlyph(glyph)) EXPECT_LT(column, 0x80);
  }
  // Small letters aren't mapped to capitals, and a character beyond 16 bits must not be cut down
  // to one that has a glyph.
  for (const char32_t c : std::u32string(U"az .,!\u00C4\u00E4\u00DF\U0001F600\t")) {
    EXPECT_EQ(Zeichensatz(c), kBlankGlyph) << static_cast<unsigned>(c);
  }
}

// The font's column bytes, copied from the published glyph table (not from the
// code under test): a wrong byte in any glyph fails here.
TEST(Glyphs, EveryGlyphHasItsPublishedColumnBytes) {
  using Columns = std::array<std::uint8_t, 8>;
  // Columns run from left to right with bit 0 as the top row. In 'T', 0x01 is the bar in row 0 and
  // 0x7F the stem through rows 0 to 6. The first and last columns are blank in every row of the
  // table, so neighbouring characters don't touch.
  const std::pair<char32_t, Columns> table[] = {
      {U'A', {0x00, 0x7C, 0x12, 0x11, 0x11, 0x12, 0x7C, 0x00}},
      {U'B', {0x00, 0x7F, 0x49, 0x49, 0x4E, 0x30, 0x00, 0x00}},
      {U'C', {0x00, 0x1C, 0x22, 0x41, 0x41, 0x22, 0x00, 0x00}},
      {U'D', {0x00, 0x7F, 0x41, 0x41, 0x22, 0x1C, 0x00, 0x00}},
      {U'E', {0x00, 0x7F, 0x49, 0x49, 0x41, 0x41, 0x00, 0x00}},
      {U'F', {0x00, 0x7F, 0x09, 0x09, 0x01, 0x01, 0x00, 0x00}},
      {U'G', {0x00, 0x3E, 0x41, 0x49, 0x49, 0x3A, 0x00, 0x00}},
      {U'H', {0x00, 0x7F, 0x08, 0x08, 0x08, 0x7F, 0x00, 0x00}},
      {U'I', {0x00, 0x00, 0x41, 0x7F, 0x41, 0x00, 0x00, 0x00}},
      {U'J', {0x00, 0x20, 0x41, 0x41, 0x21, 0x1F, 0x00, 0x00}},
      {U'K', {0x00, 0x7F, 0x08, 0x14, 0x22, 0x41, 0x00, 0x00}},
      {U'L', {0x00, 0x7F, 0x40, 0x40, 0x40, 0x40, 0x00, 0x00}},
      {U'M', {0x00, 0x7F, 0x04, 0x18, 0x04, 0x7F, 0x00, 0x00}},
      {U'N', {0x00, 0x7F, 0x02, 0x0C, 0x30, 0x7F, 0x00, 0x00}},
      {U'O', {0x00, 0x3E, 0x41, 0x41, 0x41, 0x3E, 0x00, 0x00}},
      {U'P', {0x00, 0x7F, 0x09, 0x09, 0x09, 0x06, 0x00, 0x00}},
      {U'Q', {0x00, 0x3E, 0x41, 0x51, 0x61, 0x7E, 0x00, 0x00}},
      {U'R', {0x00, 0x7F, 0x19, 0x29, 0x49, 0x06, 0x00, 0x00}},
      {U'S', {0x00, 0x26, 0x49, 0x49, 0x49, 0x32, 0x00, 0x00}},
      {U'T', {0x00, 0x01, 0x01, 0x7F, 0x01, 0x01, 0x00, 0x00}},
      {U'U', {0x00, 0x3F, 0x40, 0x40, 0x40, 0x3F, 0x00, 0x00}},
      {U'V', {0x00, 0x1F, 0x20, 0x40, 0x20, 0x1F, 0x00, 0x00}},
      {U'W', {0x00, 0x3F, 0x40, 0x30, 0x40, 0x3F, 0x00, 0x00}},
      {U'X', {0x00, 0x63, 0x14, 0x08, 0x14, 0x63, 0x00, 0x00}},
      {U'Y', {0x00, 0x03, 0x04, 0x78, 0x04, 0x03, 0x00, 0x00}},
      {U'Z', {0x00, 0x61, 0x51, 0x49, 0x45, 0x43, 0x00, 0x00}},
      {U'0', {0x00, 0x3E, 0x51, 0x49, 0x45, 0x3E, 0x00, 0x00}},
      {U'1', {0x00, 0x04, 0x42, 0x7F, 0x40, 0x00, 0x00, 0x00}},
      {U'2', {0x00, 0x62, 0x51, 0x49, 0x46, 0x00, 0x00, 0x00}},
      {U'3', {0x00, 0x00, 0x22, 0x49, 0x49, 0x36, 0x00, 0x00}},
      {U'4', {0x00, 0x0F, 0x08, 0x7C, 0x08, 0x00, 0x00, 0x00}},
      {U'5', {0x00, 0x47, 0x49, 0x49, 0x30, 0x00, 0x00, 0x00}},
      {U'6', {0x00, 0x36, 0x49, 0x49, 0x30, 0x00, 0x00, 0x00}},
      {U'7', {0x00, 0x01, 0x11, 0x79, 0x17, 0x00, 0x00, 0x00}},
      {U'8', {0x00, 0x36, 0x49, 0x49, 0x36, 0x00, 0x00, 0x00}},
      {U'9', {0x00, 0x06, 0x49, 0x49, 0x3E, 0x00, 0x00, 0x00}},
  };
  for (const auto& [character, columns] : table)
    EXPECT_EQ(parseGlyph(Zeichensatz(character)), columns) << static_cast<char>(character);
}

TEST(Glyphs, GlyphTextsParseToTheirColumnBytes) {
  using Columns = std::array<std::uint8_t, 8>;
  EXPECT_EQ(parseGlyph(Zeichensatz(U'A')),
            (Columns{0x00, 0x7C, 0x12, 0x11, 0x11, 0x12, 0x7C, 0x00}));
  EXPECT_EQ(parseGlyph(Zeichensatz(U'N')),
            (Columns{0x00, 0x7F, 0x02, 0x0C, 0x30, 0x7F, 0x00, 0x00}));
  EXPECT_EQ(parseGlyph(Zeichensatz(U'4')),
            (Columns{0x00, 0x0F, 0x08, 0x7C, 0x08, 0x00, 0x00, 0x00}));
  EXPECT_EQ(parseGlyph(kBlankGlyph), Columns{});
  // The prefix &H marks a hexadecimal part; without it the digits are decimal, so "12" is 12 and
  // not 0x12, which would be 18.
  EXPECT_EQ(glyphPartValue("&H7C"), 0x7C);
  EXPECT_EQ(glyphPartValue("&H0"), 0);
  EXPECT_EQ(glyphPartValue("12"), 12);
}

// The members build on one another: the link needs the bridge, and the writer needs the link and
// the cursor. They are constructed in the order declared, so keep that order.
struct WriterFixture : ::testing::Test {
  void SetUp() override {
    Start(link);
    // Forgets the start-up write, so that tests count only what the text sends.
    bridge.calls.clear();
  }
  void type(const std::u32string& text) { writer.Textschreiben(text); }
  // The samples expected for one character: eight data bytes of 24 samples, joined because a glyph
  // goes out as a single write.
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
  // Counts all line advances reported, not just those that clear the display.
  std::size_t clears() const { return advances; }

  RecordingBridge bridge;
  DisplayLink link{bridge};
  Textcursor cursor;
  std::size_t advances = 0;  // line advances reported
  TextWriter writer{link, cursor, [this] { ++advances; }};
};

// The address goes out once for the line, so 'B' follows 'A' directly. Each glyph takes 8 * 24 =
// 192 samples and moves the cursor 8 columns. Afterwards the writer still holds the last character
// and its glyph text.
TEST_F(WriterFixture, TwoCapitalsFromHomeAddressTheLineThenOneWriteEach) {
  type(U"AB");
  std::vector<Samples> expected = lineStart(0);
  expected.push_back(glyph(U'A'));
  expected.push_back(glyph(U'B'));
  EXPECT_EQ(bridge.writes(), expected);
  EXPECT_EQ(bridge.writes()[3].size(), 192U);
  EXPECT_EQ(cursor.Spalte(), 16);
  EXPECT_EQ(cursor.Zeile(), 0);
  EXPECT_EQ(writer.Zeichen(), U"B");
  EXPECT_EQ(writer.Zeichendaten(), std::string(Zeichensatz(U'B')));
}

// The cursor keeps its place between calls. From column 16 the five letters lead to 16 + 5 * 8 =
// 56, and no address is needed as the line has already been begun.
TEST_F(WriterFixture, ASecondClickContinuesTheLineWithoutAnAddress) {
  type(U"AB");
  bridge.calls.clear();
  type(U"HELLO");
  std::vector<Samples> expected;
  for (const char32_t c : std::u32string(U"HELLO")) expected.push_back(glyph(c));
  EXPECT_EQ(bridge.writes(), expected);
  EXPECT_EQ(cursor.Spalte(), 56);
}

// Characters without a glyph are neither skipped nor refused: each sends eight blank columns. That
// makes three address writes and four glyphs, and the cursor ends at 4 * 8 = 32.
TEST_F(WriterFixture, OtherCharactersAreBlankGlyphsThatAdvanceTheCursor) {
  type(U"a .\u00C4");
  const auto writes = bridge.writes();
  ASSERT_EQ(writes.size(), 7U);
  for (std::size_t i = 3; i < 7; ++i) EXPECT_EQ(writes[i], glyph(U' '));
  EXPECT_EQ(cursor.Spalte(), 32);
}

// Not even the line's address goes out, though the cursor stands at the start of a line.
TEST_F(WriterFixture, EmptyFieldSendsNothing) {
  type(U"");
  EXPECT_TRUE(bridge.calls.empty());
}

TEST_F(WriterFixture, SixteenFillTheLineTheSeventeenthStartsTheNextLine) {
  type(U"0123456789ABCDEF");
  // Column 128 lies one past the last column and means that the line is full. The move to the next
  // line waits for another character, so a text that ends exactly here causes no advance.
  EXPECT_EQ(cursor.Spalte(), 128);
  EXPECT_EQ(cursor.Zeile(), 0);
  EXPECT_EQ(bridge.writes().size(), 3U + 16U);
  EXPECT_EQ(clears(), 0U);

  bridge.calls.clear();
  type(U"G");  // finds the line full: moves on and is written at the new line's start
  std::vector<Samples> expected = lineStart(1);
  expected.push_back(glyph(U'G'));
  EXPECT_EQ(bridge.writes(), expected);
  EXPECT_EQ(cursor.Spalte(), 8);
  EXPECT_EQ(cursor.Zeile(), 1);
  EXPECT_EQ(clears(), 1U);
}

TEST_F(WriterFixture, AfterTheLastLineTheDisplayIsClearedAndWritingStartsAtTheTop) {
  type(std::u32string(8 * 16, U'E'));  // fills all eight lines
  ASSERT_EQ(cursor.Zeile(), 7);
  ASSERT_EQ(cursor.Spalte(), 128);
  bridge.calls.clear();
  // Filling the display has already reported seven advances; from here only the wrap is counted.
  advances = 0;
  type(U"XY");
  const auto writes = bridge.writes();
  // The full clear (32 writes), then line 0's address, then both glyphs.
  ASSERT_EQ(writes.size(), 32U + 3U + 2U);
  // 48 samples in the second write mark the accumulating clear; an image of zeros would send 24
  // there.
  EXPECT_EQ(writes[1].size(), 48U);
  // The clear ends with page 7's 128 zero bytes, so the display is blank before the new text is
  // addressed.
  EXPECT_EQ(writes[31], testing::repeat(byteSamples(0, true), 128));
  EXPECT_EQ(std::vector<Samples>(writes.begin() + 32, writes.begin() + 35), lineStart(0));
  EXPECT_EQ(writes[35], glyph(U'X'));
  EXPECT_EQ(writes[36], glyph(U'Y'));
  EXPECT_EQ(cursor.Zeile(), 0);
  EXPECT_EQ(cursor.Spalte(), 16);
  EXPECT_EQ(clears(), 1U);
}

TEST_F(WriterFixture, WalksAllEightLinesAndWrapsAroundWithoutLosingACharacter) {
  // 8 lines x 16 characters, then one more: it clears and lands at line 0.
  std::u32string text(8 * 16, U'M');
  // The 129th character finds the last line full. It must be written after the clear, not lost in
  // it, so its glyph has to be the very last write.
  text += U'W';
  type(text);
  EXPECT_EQ(cursor.Zeile(), 0);
  EXPECT_EQ(cursor.Spalte(), 8);
  EXPECT_EQ(clears(), 8U);  // seven line advances and the clear
  EXPECT_EQ(bridge.writes().back(), glyph(U'W'));
}

// The failure leaves the writer as a BridgeError.
TEST_F(WriterFixture, AFailedWriteEndsTheProgramAndNoMoreCharactersGoOut) {
  // Writes 1 to 3 are the line's address, so the fourth is the glyph of 'A'.
  bridge.refuse("write", 4);  // the first glyph
  EXPECT_THROW(writer.Textschreiben(U"ABC"), BridgeError);
  // The refused write is recorded too; 'B' and 'C' never reach the bridge.
  EXPECT_EQ(bridge.writes().size(), 4U);
}

}  // namespace
}  // namespace dogs
