// Text in real fonts: opening fonts by short name, file and family; glyphs the
// fonts lack; the layout of a block; FreeType's drawing against pictures from
// an independent renderer; and the font table for firmware, whose own drawing
// function must make the frame that `text --font` sends, byte for byte.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/command_line.h"
#include "display/controller_model.h"
#include "fakes.h"
#include "recording_console.h"
#include "typeset/font.h"
#include "typeset/font_table.h"
#include "typeset/layout.h"

#include <bitset>
#include <cstdio>
#include <set>

namespace dogs::typeset {
namespace {

namespace fs = std::filesystem;
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kMisc = "/usr/share/fonts/X11/misc/";

FontError openFails(const std::string& name, std::optional<int> size = std::nullopt) {
  try {
    (void)Font::open(name, size);
  } catch (const FontError& error) {
    return error;
  }
  ADD_FAILURE() << name << " opened";
  return {};
}

bool lit(const PageFrame& frame, int x, int y) {
  return ((frame[static_cast<std::size_t>((y / 8) * 128 + x)] >> (y % 8)) & 1) != 0;
}

// The frame as rows of '#' and '.', for messages.
std::string picture(const PageFrame& frame, int rows = 64) {
  std::string text;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < kVisibleWidth; ++x) text += lit(frame, x, y) ? '#' : '.';
    text += '\n';
  }
  return text;
}

// ---- opening fonts

struct OpenCase {
  const char* name;
  std::optional<int> size;
  std::string pathEnd;  // of the file chosen
  int sizeUsed;
  int ascent;
  int lineHeight;
};

void PrintTo(const OpenCase& test, std::ostream* out) { *out << test.name; }

class Opening : public ::testing::TestWithParam<OpenCase> {};

TEST_P(Opening, FindsTheFileAndItsSize) {
  const Font font = Font::open(GetParam().name, GetParam().size);
  EXPECT_TRUE(font.path().ends_with(GetParam().pathEnd)) << font.path();
  EXPECT_EQ(font.sizeUsed(), GetParam().sizeUsed);
  EXPECT_EQ(font.ascent(), GetParam().ascent);
  EXPECT_EQ(font.lineHeight(), GetParam().lineHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Names, Opening,
    ::testing::Values(
        // 5 x 8: eight lines of eight rows fill the 64 rows exactly.
        OpenCase{"fixed", std::nullopt, "/X11/misc/5x8.pcf.gz", 8, 7, 8},
        OpenCase{"fixed", 12, "/6x12.pcf.gz", 12, 10, 12},
        OpenCase{"fixed", 13, "/6x13.pcf.gz", 13, 11, 13},
        OpenCase{"fixed", 11, "/6x10.pcf.gz", 10, 8, 10},  // the nearest size
        OpenCase{"spleen", std::nullopt, "/spleen-5x8.pcf.gz", 8, 7, 8},
        OpenCase{"builtin", std::nullopt, "", 8, 8, 8},
        // Families through fontconfig, case as the user types it; bitmap ones too.
        OpenCase{"DejaVu Sans", 16, "/DejaVuSans.ttf", 16, 15, 19},
        OpenCase{"dejavu sans mono", 10, "/DejaVuSansMono.ttf", 10, 10, 13},
        OpenCase{"Fixed", 8, "/5x8.pcf.gz", 8, 7, 8},
        // A file by path, with its own single size whatever is asked.
        OpenCase{"/usr/share/fonts/X11/misc/6x10.pcf.gz", 20, "/6x10.pcf.gz", 10, 8, 10}));

TEST(Fonts, AFamilyMustBeInstalledUnderThatNameAndTheClosestAreSuggested) {
  for (const char* name : {"DejaVu", "Nosuchfont Sans", "fixedd"}) {
    const FontError error = openFails(name, 10);
    EXPECT_EQ(error.kind, FontError::Kind::Unknown) << name;
    EXPECT_FALSE(error.suggestions.empty()) << name;
  }
  const auto suggestions = openFails("DejaVu", 10).suggestions;
  EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "DejaVu Sans"), suggestions.end());
}

TEST(Fonts, FilesThatAreNoFontsOrCannotBeReadNameTheFileAndWhy) {
  QTemporaryDir dir;
  const std::string text = dir.filePath("notes.pcf").toStdString();
  std::ofstream(text) << "not a font\n";
  struct Case {
    std::string path;
    std::string reason;
  };
  for (const Case& c :
       {Case{dir.filePath("missing.pcf").toStdString(), "No such file"}, Case{text, "not a font"},
        Case{dir.path().toStdString(), "is a directory"}}) {
    const FontError error = openFails(c.path, 8);
    EXPECT_EQ(error.kind, FontError::Kind::Unreadable) << c.path;
    EXPECT_EQ(error.path, c.path);
    EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
  }
}

TEST(Fonts, AScalableFontNeedsASize) {
  EXPECT_EQ(openFails(kDejaVu).kind, FontError::Kind::NeedsSize);
  EXPECT_EQ(openFails("DejaVu Sans").kind, FontError::Kind::NeedsSize);
}

// ---- glyphs

struct GlyphCase {
  const char* font;
  char32_t character;
  bool drawn;  // false: drawn as the box
};

void PrintTo(const GlyphCase& test, std::ostream* out) {
  *out << test.font << " U+" << std::hex << static_cast<unsigned>(test.character);
}

class Glyphs : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(Glyphs, AreDrawnOrNamedMissing) {
  const Font font = Font::open(GetParam().font, std::nullopt);
  EXPECT_EQ(font.glyph(GetParam().character) != nullptr, GetParam().drawn);
  const Glyph& drawn = font.drawn(GetParam().character);
  EXPECT_EQ(&drawn == &font.box(), !GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Glyphs,
    ::testing::Values(GlyphCase{"fixed", U'ä', true}, GlyphCase{"fixed", U'€', true},
                      GlyphCase{"fixed", U' ', true}, GlyphCase{"fixed", 0x1F600, false},
                      // Spleen's Latin-1 slots exist but draw nothing.
                      GlyphCase{"spleen", U'ä', false}, GlyphCase{"spleen", U'ß', false},
                      GlyphCase{"spleen", U'A', true}, GlyphCase{"spleen", U' ', true},
                      GlyphCase{"builtin", U'A', true}, GlyphCase{"builtin", U'7', true},
                      GlyphCase{"builtin", U'a', false}, GlyphCase{"builtin", U':', false},
                      GlyphCase{"builtin", U' ', true}));

TEST(Glyphs, TheBoxIsHollowAndFillsTheCellBarOneRow) {
  const Font font = Font::open("fixed", std::nullopt);
  const Glyph& box = font.box();
  EXPECT_EQ(box.advance, 5);
  ASSERT_EQ(box.width, 4);
  ASSERT_EQ(box.rows, 7);
  EXPECT_EQ(box.top, 0);
  for (int y = 0; y < box.rows; ++y)
    for (int x = 0; x < box.width; ++x)
      EXPECT_EQ(box.lit(x, y), x == 0 || y == 0 || x == 3 || y == 6) << x << "," << y;
}

// ---- small BDF fonts made here, for what installed fonts never show

struct BdfGlyph {
  int code;
  std::vector<std::string> bitmap;  // hex rows
  std::string bbx = "4 2 0 0";      // width rows left bottom
  std::string dwidth = "5 0";
  bool withBitmap = true;  // false: no BITMAP section at all
};

// A glyph with a size but no BITMAP section.
BdfGlyph withoutBitmap(int code, const std::string& bbx) { return {code, {}, bbx, "5 0", false}; }

struct Bdf {
  int bitsPerPixel = 1;
  int ascent = 7;
  int descent = 1;
  std::string registry = "ISO10646";
  std::string encoding = "1";
  std::vector<BdfGlyph> glyphs;

  // The font as a file in dir.
  std::string write(const QTemporaryDir& dir, const std::string& name) const {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream out(path);
    out << "STARTFONT 2.1\nFONT -dogs-test-medium-r-normal--8-80-75-75-c-50-" << registry << "-"
        << encoding << "\nSIZE 8 75 75";
    if (bitsPerPixel != 1) out << " " << bitsPerPixel;
    out << "\nFONTBOUNDINGBOX 5 8 0 -1\nSTARTPROPERTIES 4\nCHARSET_REGISTRY \"" << registry
        << "\"\nCHARSET_ENCODING \"" << encoding << "\"\nFONT_ASCENT " << ascent
        << "\nFONT_DESCENT " << descent << "\nENDPROPERTIES\nCHARS " << glyphs.size() << "\n";
    for (const BdfGlyph& glyph : glyphs) {
      out << "STARTCHAR c" << glyph.code << "\nENCODING " << glyph.code << "\nSWIDTH 500 0\nDWIDTH "
          << glyph.dwidth << "\nBBX " << glyph.bbx << "\n";
      if (glyph.withBitmap) {
        out << "BITMAP\n";
        for (const std::string& row : glyph.bitmap) out << row << "\n";
      }
      out << "ENDCHAR\n";
    }
    out << "ENDFONT\n";
    return path;
  }
};

// The lit pixels of a glyph as rows of '#' and '.'.
std::string shape(const Glyph& glyph) {
  std::string text;
  for (int y = 0; y < glyph.rows; ++y) {
    for (int x = 0; x < glyph.width; ++x) text += glyph.lit(x, y) ? '#' : '.';
    text += '\n';
  }
  return text;
}

// Bitmap fonts store 1, 2, 4 or 8 bits a pixel (FreeType's mono, gray2, gray4
// and gray): each is read at its own width, lit from half its range up.
TEST(BitmapFonts, EveryDepthOfPixelIsReadAtItsOwnWidth) {
  QTemporaryDir dir;
  struct Case {
    int bits;
    std::vector<std::string> rows;  // levels 3/3 2/3 1/3 0, then 0 1/3 2/3 3/3
  };
  for (const Case& c : {Case{1, {"C0", "30"}}, Case{2, {"E4", "1B"}}, Case{4, {"FA50", "05AF"}},
                        Case{8, {"FFAA5500", "0055AAFF"}}}) {
    SCOPED_TRACE(c.bits);
    Bdf bdf;
    bdf.bitsPerPixel = c.bits;
    bdf.glyphs = {{'A', c.rows}, {'0', c.rows}};
    const Font font = Font::open(bdf.write(dir, "depth" + std::to_string(c.bits) + ".bdf"), {});
    const Glyph* glyph = font.glyph(U'A');
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->width, 4);
    EXPECT_EQ(shape(*glyph), "##..\n..##\n");
  }
}

// A glyph with a size but no bitmap (FreeType hands a null buffer): drawn by
// text, font and serve without a crash; it has no ink, so a letter is the box.
TEST(BitmapFonts, AGlyphWithASizeButNoBitmapDrawsNothingAndDoesNotCrash) {
  QTemporaryDir dir;
  Bdf bdf;
  bdf.glyphs = {
      withoutBitmap('A', "5 8 0 -1"), withoutBitmap(' ', "5 8 0 -1"), {'0', {"F0", "90"}}};
  const Font font = Font::open(bdf.write(dir, "nobitmap.bdf"), {});
  ASSERT_NE(font.glyph(U' '), nullptr);
  std::string blank;
  for (int row = 0; row < 8; ++row) blank += ".....\n";
  EXPECT_EQ(shape(*font.glyph(U' ')), blank);
  EXPECT_EQ(font.glyph(U'A'), nullptr);
  PageFrame frame{};
  const BlockReport report = drawBlock(frame, font, U" A ", {});
  EXPECT_EQ(report.missing, std::vector<char32_t>{U'A'});
  std::ostringstream header;
  writeFontTable(header, font, {U' ', U'A', U'0'}, "blank", "a font without bitmaps");
  EXPECT_NE(header.str().find("{0x0020, 5,"), std::string::npos) << header.str();
}

// Metrics no cell of the display needs come from damaged fonts: refused when
// the font is opened, before any memory is spent on them.
TEST(BitmapFonts, MetricsOverTwoHundredFiftyFivePixelsAreRefused) {
  QTemporaryDir dir;
  const BdfGlyph zero{'0', {"F0", "90"}};
  struct Case {
    const char* name;
    int ascent;
    int descent;
    BdfGlyph glyph;
  };
  for (const Case& c : {
           Case{"ascent", 30000, 1, zero},
           Case{"descent", 7, 30000, zero},
           Case{"advance", 7, 1, {'A', {"F0", "90"}, "4 2 0 0", "30000 0"}},
           Case{"width", 7, 1, {'A', {std::string(64, 'F')}, "256 1 0 0"}},
           Case{"left", 7, 1, {'A', {"F0", "90"}, "4 2 -300 0"}},
       }) {
    Bdf bdf;
    bdf.ascent = c.ascent;
    bdf.descent = c.descent;
    bdf.glyphs = {zero, c.glyph};
    const FontError error = openFails(bdf.write(dir, std::string(c.name) + ".bdf"));
    EXPECT_EQ(error.kind, FontError::Kind::Unreadable) << c.name;
    EXPECT_EQ(error.reason, "font metrics too large") << c.name;
  }
  // A PCF whose second glyph claims bearings of -32000 and 32000 and an
  // ascent and descent of 32000 (bdftopcf's output of a two-glyph font, the
  // metrics patched): FreeType would allocate half a gigabyte for its bitmap.
  const std::string damaged = dir.filePath("damaged.pcf").toStdString();
  {
    const std::string hex =
        "0166637008000000010000000e0000002001000088000000020000000e00000064000000a8010000040000000e"
        "000000"
        "200000000c020000080000000e000000300000002c020000200000000e000000340000005c020000400000000e"
        "000000"
        "1000000090020000800000000e0000001c000000a0020000000100000e00000064000000bc0200000e00000000"
        "00000a"
        "0000000001000000110000001a010000002b0000002d000000005000000038010000003d00000075000000000a"
        "000000"
        "7c000000006700000087000000004b00000094000000004b000000a10000000002000000aa0000000066000000"
        "0000b5"
        "434841525345545f52454749535452590049534f313036343600434841525345545f454e434f44494e47003100"
        "504f49"
        "4e545f53495a4500464f4e54002d746573742d70726f62652d6d656469756d2d722d6e6f726d616c2d2d382d38"
        "302d37"
        "352d37352d632d35302d69736f31303634362d3100574549474854005245534f4c5554494f4e005245534f4c55"
        "54494f"
        "4e5f58005245534f4c5554494f4e5f5900585f48454947485400515541445f5749445448000000000e00000001"
        "000000"
        "010000000000000700000001ffffffff0000000400050002000000000000000400c80002000000000000000000"
        "000000"
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000e"
        "000000"
        "0000000200000004000500020000000083007d0000057d007d0000000e00000000000002000000000000000800"
        "000004"
        "000000080000001000000020f000000090000000f0000000900000000e000000003000410000000000000000ff"
        "ffffff"
        "ffffffffffffffffffffffffffffffffffffffffffffffffffffffff000100000e00000000000002000001f400"
        "0001f4"
        "0e000000000000020000000000000005000000077a65726f004100000e00000001000000010000000000000700"
        "000001"
        "ffffffff0000000400050002000000000000000400c8000200000000";
    std::ofstream out(damaged, std::ios::binary);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
      out.put(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  EXPECT_EQ(openFails(damaged).reason, "font metrics too large");

  // 255 is still taken.
  Bdf wide;
  wide.glyphs = {zero, {'A', {std::string(62, 'F') + "FE"}, "255 1 0 0", "255 0"}};
  const Font font = Font::open(wide.write(dir, "wide.bdf"), {});
  ASSERT_NE(font.glyph(U'A'), nullptr);
  EXPECT_EQ(font.glyph(U'A')->width, 255);
  EXPECT_EQ(font.glyph(U'A')->advance, 255);
}

// misc-fixed also comes in legacy encodings: their glyphs are reached through
// the Unicode characters the encoding's codes stand for, and look as the same
// characters do in the ISO 10646 font of that size.
TEST(BitmapFonts, LegacyEncodedFontsAreMappedToUnicode) {
  const Font unicode = Font::open(kMisc + "6x13.pcf.gz", {});
  struct Case {
    const char* file;
    std::u32string text;
  };
  for (const Case& c :
       {Case{"6x13-KOI8-R.pcf.gz", U"Жук ёж Ё"}, Case{"6x13-ISO8859-5.pcf.gz", U"Жук ёж"},
        Case{"6x13-ISO8859-7.pcf.gz", U"Ωμέγα"}}) {
    SCOPED_TRACE(c.file);
    const Font font = Font::open(kMisc + c.file, {});
    PageFrame frame{};
    EXPECT_TRUE(drawBlock(frame, font, c.text + U" A1", {}).missing.empty());
    for (const char32_t character : c.text + U"A1") {
      ASSERT_NE(font.glyph(character), nullptr) << static_cast<unsigned>(character);
      EXPECT_EQ(shape(*font.glyph(character)), shape(*unicode.glyph(character)));
      EXPECT_EQ(font.glyph(character)->advance, unicode.glyph(character)->advance);
    }
    const std::vector<char32_t> characters = font.characters();
    EXPECT_NE(std::find(characters.begin(), characters.end(), c.text[0]), characters.end());
    EXPECT_EQ(font.glyph(U'ä'), nullptr);  // in none of these encodings
  }
}

// ---- FreeType's pictures against Pillow's (tests/golden/make_golden.py)

struct GoldenCase {
  const char* file;
  std::string font;
  int size;
  int x;
  int y;
  std::u32string text;
};

void PrintTo(const GoldenCase& test, std::ostream* out) { *out << test.file; }

PageFrame readPbm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0;
  int height = 0;
  in >> magic >> width >> height;
  in.get();
  EXPECT_EQ(magic, "P4");
  EXPECT_EQ(width, kVisibleWidth);
  EXPECT_EQ(height, kVisibleHeight);
  PageFrame frame{};
  const int stride = (width + 7) / 8;
  std::vector<char> bytes(static_cast<std::size_t>(stride * height));
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(in) << path;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((static_cast<unsigned char>(bytes[static_cast<std::size_t>(y * stride + x / 8)]) >>
           (7 - x % 8)) &
          1U)
        frame[static_cast<std::size_t>((y / 8) * 128 + x)] |=
            static_cast<std::uint8_t>(1U << (y % 8));
  return frame;
}

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, PicturesMatchAnIndependentRendererPixelForPixel) {
  const Font font = Font::open(GetParam().font, GetParam().size);
  PageFrame frame{};
  drawLine(frame, font, GetParam().x, GetParam().y, GetParam().text);
  const PageFrame expected = readPbm(std::string(DOGS_GOLDEN_DIR) + "/" + GetParam().file + ".pbm");
  EXPECT_EQ(frame, expected) << "drawn:\n" << picture(frame) << "golden:\n" << picture(expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pillow, Golden,
    ::testing::Values(
        GoldenCase{"fixed-greeting", kMisc + "5x8.pcf.gz", 8, 0, 0, U"Grüße 12:34"},
        GoldenCase{"fixed-umlauts", kMisc + "5x8.pcf.gz", 8, 7, 20, U"ÄÖÜäöüß€"},
        GoldenCase{"fixed-minus", kMisc + "5x8.pcf.gz", 8, 60, 56, U"-5 °C"},
        GoldenCase{"fixed13-greeting", kMisc + "6x13.pcf.gz", 13, 3, 30, U"Grüße 12:34"},
        GoldenCase{"spleen-ascii", kMisc + "spleen-5x8.pcf.gz", 8, 0, 9, U"Hello, 42! {x}"},
        GoldenCase{"dejavu16-greeting", kDejaVu, 16, 2, 5, U"Grüße 12:34"}));

// ---- blocks of text

// The columns and rows with a lit pixel: {first x, last x, first y, last y}.
std::array<int, 4> extent(const PageFrame& frame) {
  std::array<int, 4> box{128, -1, 64, -1};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x)
      if (lit(frame, x, y))
        box = {std::min(box[0], x), std::max(box[1], x), std::min(box[2], y), std::max(box[3], y)};
  return box;
}

TEST(Blocks, FiveByEightFillsTwentyColumnsAndEightLinesExactly) {
  const Font font = Font::open("fixed", std::nullopt);
  const std::u32string line(20, U'#');
  std::u32string screen;
  for (int i = 0; i < 8; ++i) screen += (i == 0 ? U"" : U"\n") + line;
  PageFrame frame{};
  BlockReport report = drawBlock(frame, font, screen, {});
  EXPECT_EQ(report.lines, 8);
  EXPECT_EQ(report.pages.count(), 8U);
  EXPECT_FALSE(report.cutRight);
  EXPECT_FALSE(report.cutBottom);
  EXPECT_TRUE(report.missing.empty());
  EXPECT_EQ(extent(frame)[1], 99);  // '#' leaves the last column of its cell blank
  EXPECT_TRUE(lit(frame, 1, 62)) << picture(frame);

  frame = {};
  report = drawBlock(frame, font, line + U"#", {});  // one character too many
  EXPECT_TRUE(report.cutRight);
  EXPECT_FALSE(report.cutBottom);
  EXPECT_LE(extent(frame)[1], 101);  // never into the hidden columns
  frame = {};
  report = drawBlock(frame, font, screen + U"\nX", {});  // a ninth line
  EXPECT_TRUE(report.cutBottom);
  EXPECT_FALSE(report.cutRight);
  frame = {};
  report = drawBlock(frame, font, U"AB", {.x = 0, .y = 60});  // half a line
  EXPECT_TRUE(report.cutBottom);
}

TEST(Blocks, OnlyThePagesTheBlockTouchesAreWrittenBlankAroundTheText) {
  const Font font = Font::open("fixed", std::nullopt);
  PageFrame frame;
  frame.fill(0xA5);  // what other pages hold must stay
  const BlockReport report = drawBlock(frame, font, U"Hi\nyo", {.x = 10, .y = 12});
  EXPECT_EQ(report.pages, std::bitset<8>("00001110"));  // rows 12-27: pages 1-3
  for (int page = 0; page < 8; ++page) {
    for (int column = 0; column < 128; ++column) {
      const std::uint8_t byte = frame[static_cast<std::size_t>(page * 128 + column)];
      if (page == 1 || page == 2 || page == 3) {
        if (column < 10 || column >= 20) {
          EXPECT_EQ(byte, 0) << page << "/" << column;
        }
      } else {
        EXPECT_EQ(byte, 0xA5) << page << "/" << column;
      }
    }
  }
  bool drawn = false;
  for (std::size_t i = 128; i < 4 * 128; ++i) drawn = drawn || frame[i] != 0;
  EXPECT_TRUE(drawn);
}

TEST(Blocks, TouchedPagesAreTheRowsOfEveryLine) {
  const Font font = Font::open("fixed", std::nullopt);
  struct Case {
    int y;
    std::u32string text;
    std::bitset<8> pages;
  };
  for (const Case& c :
       {Case{0, U"A", 0b00000001}, Case{4, U"A", 0b00000011}, Case{8, U"A\nB\nC", 0b00001110},
        Case{56, U"A\nB", 0b10000000}, Case{0, U"", 0}}) {
    PageFrame frame{};
    EXPECT_EQ(drawBlock(frame, font, c.text, {.x = 0, .y = c.y}).pages, c.pages) << c.y;
  }
}

// Accents above the ascent and descenders below the line height are ink too:
// whatever a block draws lands in the pages it reports, and the pages it does
// not report keep what they held.
TEST(Blocks, NothingIsDrawnOutsideTheReportedPages) {
  const std::u32string text = U"ÅÄÉ Ǻ gjpqy|()[]{}";
  for (const auto& [name, size] : {std::pair<std::string, std::optional<int>>{"fixed", {}},
                                   {"spleen", {}},
                                   {kDejaVu, 10},
                                   {kDejaVu, 16},
                                   {"DejaVu Sans Mono", 13}}) {
    const Font font = Font::open(name, size);
    for (const int y : {0, 5, 8, 20, 50}) {
      SCOPED_TRACE(name + " at y " + std::to_string(y));
      PageFrame frame;
      frame.fill(0xA5);
      const BlockReport report = drawBlock(frame, font, text, {.x = 0, .y = y});
      for (int page = 0; page < kFramePages; ++page) {
        if (report.pages.test(static_cast<std::size_t>(page))) continue;
        for (int column = 0; column < kFrameColumns; ++column)
          ASSERT_EQ(frame[pixelIndex(column, page, kFrameColumns)], 0xA5) << "page " << page;
      }
    }
  }
}

TEST(Blocks, WrapBreaksBetweenWordsAndInsideAWordLongerThanALine) {
  const Font font = Font::open("fixed", std::nullopt);
  struct Case {
    int x;
    std::u32string text;
    std::vector<std::u32string> lines;
  };
  for (const Case& c : {
           Case{0, U"Grüße aus dem schönen Berlin", {U"Grüße aus dem", U"schönen Berlin"}},
           Case{0, U"abcdefghijklmnopqrstuvwxy", {U"abcdefghijklmnopqrst", U"uvwxy"}},
           Case{52, U"one two three", {U"one two", U"three"}},  // 10 columns from x 52
           Case{0, U"a\nb c", {U"a", U"b c"}},
           // Lines that fill the 100 columns right of x 2 exactly stay whole.
           Case{2, U"abcdefghij klmnopqrs tu", {U"abcdefghij klmnopqrs", U"tu"}},
           Case{2, U"abcdefghijklmnopqrstuv", {U"abcdefghijklmnopqrst", U"uv"}},
           // CR LF line ends; a tab is one wide blank (to column 40 here).
           Case{0, U"one\r\ntwo\r\n", {U"one", U"two", U""}},
           Case{0, U"ab\tcdefghijklm no", {U"ab\tcdefghijklm", U"no"}},
       }) {
    BlockOptions options{.x = c.x, .wrap = true};
    EXPECT_EQ(layoutLines(font, c.text, options), c.lines);
    PageFrame frame{};
    EXPECT_FALSE(drawBlock(frame, font, c.text, options).cutRight);
  }
  EXPECT_EQ(layoutLines(font, U"Grüße aus dem schönen Berlin", {}).size(), 1U);
}

TEST(Blocks, AlignPlacesEachLineWithinTheVisibleWidth) {
  const Font font = Font::open("fixed", std::nullopt);
  const std::u32string text = U"MMMM";  // 20 pixels, 'M' fills columns 0-3 of its cell
  struct Case {
    Align align;
    int x;
    int first;
  };
  for (const Case& c :
       {Case{Align::Left, 0, 0}, Case{Align::Left, 30, 30}, Case{Align::Right, 0, 82},
        Case{Align::Center, 0, 41}, Case{Align::Center, 2, 42}, Case{Align::Right, 90, 90}}) {
    PageFrame frame{};
    drawBlock(frame, font, text, {.x = c.x, .align = c.align});
    EXPECT_EQ(extent(frame)[0], c.first) << static_cast<int>(c.align) << " at " << c.x;
  }
}

// A tab moves on to the next multiple of eight cells from the line's start,
// wherever the line is placed; the CR of a CR LF is no character.
TEST(Blocks, TabsStopEveryEightCellsAndCarriageReturnsBeforeLineFeedsAreDropped) {
  const Font font = Font::open("fixed", std::nullopt);  // cells of 5 pixels
  struct Case {
    std::u32string text;
    int x;
    int width;  // of the line
    int last;   // first column of the last character's ink
  };
  for (const Case& c :
       {Case{U"a\tM", 0, 45, 40}, Case{U"\tM", 0, 45, 40}, Case{U"abcdefgh\tM", 0, 85, 80},
        Case{U"abcdefg\tM", 0, 45, 40}, Case{U"a\tM", 7, 45, 47}, Case{U"\t\tM", 3, 85, 83}}) {
    EXPECT_EQ(lineWidth(font, c.text), c.width) << c.x;
    PageFrame frame{};
    const BlockReport report = drawBlock(frame, font, c.text, {.x = c.x});
    EXPECT_TRUE(report.missing.empty());
    // 'M' lights its cell's first column, the blank before it nothing.
    const auto litColumn = [&frame](int x) {
      for (int y = 0; y < 8; ++y)
        if (lit(frame, x, y)) return true;
      return false;
    };
    EXPECT_FALSE(litColumn(c.last - 1)) << picture(frame, 8);
    EXPECT_TRUE(litColumn(c.last)) << picture(frame, 8);
  }
  PageFrame frame{};
  const BlockReport report = drawBlock(frame, font, U"A\r\nB\r\n", {});
  EXPECT_TRUE(report.missing.empty());
  EXPECT_EQ(report.lines, 3);
  EXPECT_EQ(layoutLines(font, U"A\r\nB", {}), (std::vector<std::u32string>{U"A", U"B"}));
}

// Centring puts the odd pixel on the right: 87 columns left over, 43 before.
TEST(Blocks, CentringRoundsDown) {
  const Font font = Font::open("fixed", std::nullopt);
  PageFrame frame{};
  drawBlock(frame, font, U"MMM", {.align = Align::Center});
  EXPECT_EQ(extent(frame)[0], 43);
}

TEST(Blocks, InvertLightsTheTouchedPagesAndClearsTheText) {
  const Font font = Font::open("fixed", std::nullopt);
  PageFrame plain{};
  PageFrame inverted{};
  drawBlock(plain, font, U"Ok", {.y = 8});
  drawBlock(inverted, font, U"Ok", {.y = 8, .invert = true});
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const bool touched = i / 128 == 1;
    EXPECT_EQ(inverted[i], touched ? static_cast<std::uint8_t>(~plain[i]) : 0) << i;
  }
}

TEST(Blocks, MissingCharactersAreBoxesNamedOnceInTheOrderMet) {
  const Font font = Font::open("spleen", std::nullopt);
  PageFrame frame{};
  const BlockReport report = drawBlock(frame, font, U"äxöä", {});
  EXPECT_EQ(report.missing, (std::vector<char32_t>{U'ä', U'ö'}));
  // The first box: its left column lit from row 0 to 6.
  for (int y = 0; y < 7; ++y) EXPECT_TRUE(lit(frame, 0, y)) << y;
  EXPECT_FALSE(lit(frame, 0, 7));
  EXPECT_FALSE(lit(frame, 1, 3));  // hollow
}

// ---- the font table for firmware

std::string run(const std::string& command) {
  const std::string full = command + " 2>&1";
  std::string output;
  FILE* pipe = popen(full.c_str(), "r");
  if (pipe == nullptr) return "cannot run";
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int status = pclose(pipe);
  return status == 0 ? output : "failed (" + std::to_string(status) + "): " + output;
}

struct TableFixture : ::testing::Test {
  QTemporaryDir temp;
  fs::path dir = fs::path(temp.path().toStdString());

  std::string header(const Font& font, const CharacterSet& wanted, const std::string& name,
                     FontTable* table = nullptr) {
    std::ostringstream out;
    const FontTable made = writeFontTable(out, font, wanted, name, "a test font");
    if (table != nullptr) *table = made;
    std::ofstream(dir / (name + ".h")) << out.str();
    return out.str();
  }
};

TEST_F(TableFixture, AHeaderUsedForNothingCompilesCleanAsC99AndCxx17) {
  const Font font = Font::open("fixed", std::nullopt);
  header(font, {U'A', U'€'}, "tiny");
  std::ofstream(dir / "use.c") << "#include \"tiny.h\"\nint main(void) { return 0; }\n";
  for (const std::string& compiler : {std::string(DOGS_C_COMPILER) + " -std=c99 -x c",
                                      std::string(DOGS_CXX_COMPILER) + " -std=c++17 -x c++"}) {
    EXPECT_EQ(run(compiler + " -Wall -Wextra -Wpedantic -Werror -c " + (dir / "use.c").string() +
                  " -o " + (dir / "use.o").string()),
              "")
        << compiler;
  }
}

TEST_F(TableFixture, GlyphsAreSortedWithTheBoxFirstAndTheMissingOnesReported) {
  const Font font = Font::open("spleen", std::nullopt);
  FontTable table;
  const std::string text = header(font, {U'z', U'A', U'ä', U'!', 0x20AC}, "sorted", &table);
  EXPECT_EQ(table.included, (std::vector<char32_t>{U'!', U'A', U'z'}));
  EXPECT_EQ(table.missing, (std::vector<char32_t>{U'ä', 0x20AC}));
  EXPECT_NE(text.find("#define SORTED_GLYPH_COUNT 4\n"), std::string::npos);
  const auto box = text.find("{0x0000, 5,");
  const auto bang = text.find("{0x0021,");
  const auto capital = text.find("{0x0041,");
  const auto small = text.find("{0x007A,");
  EXPECT_TRUE(box < bang && bang < capital && capital < small) << text;
}

// The round trip: for each short font, string and position, the frame that
// `text --font` puts on the display equals the frame the table's own
// NAME_draw makes, byte for byte.
struct RoundTrip {
  const char* font;
  int size;  // 0: the font's first
  std::string text;
  int x;
  int y;
};

// The fonts of the round trip: the short ones at their first size; 6 x 13,
// whose glyphs span two pages; DejaVu Sans at the largest size, whose
// advances and offsets need more than a byte and whose table more than 64 KB.
const std::vector<std::pair<const char*, int>> kRoundTripFonts{
    {"fixed", 0}, {"spleen", 0}, {"builtin", 0}, {"fixed", 13}, {"DejaVu Sans", 255}};

const std::vector<RoundTrip> kRoundTrips = [] {
  std::vector<RoundTrip> cases;
  for (const auto& [font, size] : kRoundTripFonts)
    for (const char* text : {"Grüße 12:34", "ÄÖÜäöüß€", "-5 °C",
                             // Not UTF-8: a stray continuation byte (that of °), a
                             // sequence cut short, overlong, a surrogate, past U+10FFFF,
                             // F8-FF, and one cut short by the end.
                             "\xB0x\xC3(\xE2\x82 \xF0\x9F\x98|\xC0\x80\xED\xA0\x80\xF4\x90\x80\x80"
                             "\xFF\xF8"
                             "A\xE2\x82"})
      for (const auto& [x, y] : {std::pair{0, 0}, {37, 13}, {90, 60}})
        cases.push_back({font, size, text, x, y});
  return cases;
}();

// Collects every sample written, for the display model.
class CollectingBridge : public testing::AcceptingBridge {
 public:
  explicit CollectingBridge(std::vector<std::uint8_t>& samples) : samples_(samples) {}

 protected:
  void onWrite(std::span<const std::uint8_t> data) override {
    samples_.insert(samples_.end(), data.begin(), data.end());
  }

 private:
  std::vector<std::uint8_t>& samples_;
};

PageFrame sentByTextCommand(const RoundTrip& c) {
  std::vector<std::uint8_t> samples;
  testing::RecordingConsole console;
  cli::CommandContext context;
  context.hardware = [&samples](const SessionOptions&) {
    return std::make_unique<CollectingBridge>(samples);
  };
  QStringList arguments{"dogs102-usb", "text", "--font",
                        c.font,        "--at", QStringLiteral("%1,%2").arg(c.x).arg(c.y)};
  if (c.size != 0) arguments << "--size" << QString::number(c.size);
  arguments << "--" << QString::fromStdString(c.text);
  // The text's bytes as the program gets them, beside Qt's decoded arguments.
  for (const QString& argument : arguments) context.rawArguments << argument.toUtf8();
  context.rawArguments.back() = QByteArray::fromStdString(c.text);
  const int status = cli::runCommandLine(arguments, console, context);
  EXPECT_EQ(status, cli::kExitOk) << console.errors.join('\n').toStdString();
  EXPECT_EQ(console.errors.filter("not UTF-8").size(),
            QString::fromStdString(c.text).contains(QChar(0xFFFD)) ? 1 : 0);
  ControllerModel model;
  model.feed(samples);
  EXPECT_EQ(model.oddities().total(), 0U);
  PageFrame frame{};
  for (int page = 0; page < 8; ++page)
    for (int column = 0; column < 128; ++column)
      frame[static_cast<std::size_t>(page * 128 + column)] = model.ram(page, column);
  return frame;
}

TEST_F(TableFixture, TheTablesDrawFunctionMakesTheFrameThatTextSendsByteForByte) {
  for (const auto& [fontName, size] : kRoundTripFonts) {
    SCOPED_TRACE(std::string(fontName) + " " + std::to_string(size));
    const Font font =
        Font::open(fontName, size != 0 ? std::optional<int>(size) : std::optional<int>());
    const auto ours = [&](const RoundTrip& c) { return c.font == fontName && c.size == size; };
    CharacterSet wanted;
    for (const RoundTrip& c : kRoundTrips)
      for (const char32_t character : QString::fromStdString(c.text).toStdU32String())
        wanted.insert(character);
    // More than the cases draw, so that the large font's table passes 64 KB
    // before its last glyphs.
    for (char32_t letter = U'A'; letter <= U'Z'; ++letter) wanted.insert(letter);
    std::string name = std::string("rt_") + fontName + "_" + std::to_string(size);
    std::replace(name.begin(), name.end(), ' ', '_');
    header(font, wanted, name);
    // A program that prints each case's frame in hex, a line a case.
    std::ofstream program(dir / (name + ".c"));
    program << "#include <stdio.h>\n#include <string.h>\n#include \"" << name << ".h\"\n"
            << "static void show(int x, int y, const char *text) {\n"
            << "  uint8_t frame[1024]; int i;\n  memset(frame, 0, sizeof frame);\n"
            << "  " << name << "_draw(frame, x, y, text);\n"
            << "  for (i = 0; i < 1024; ++i) printf(\"%02x\", frame[i]);\n  printf(\"\\n\");\n}\n"
            << "int main(void) {\n";
    for (const RoundTrip& c : kRoundTrips) {
      if (!ours(c)) continue;
      program << "  show(" << c.x << ", " << c.y << ", \"";
      for (const char byte : c.text) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\%03o", static_cast<unsigned char>(byte));
        program << escaped;
      }
      program << "\");\n";
    }
    program << "  return 0;\n}\n";
    program.close();
    const std::string binary = (dir / name).string();
    ASSERT_EQ(run(std::string(DOGS_C_COMPILER) + " -std=c99 -Wall -Wextra -Werror -o " + binary +
                  " " + (dir / (name + ".c")).string()),
              "");
    std::istringstream printed(run(binary));
    for (const RoundTrip& c : kRoundTrips) {
      if (!ours(c)) continue;
      std::string line;
      std::getline(printed, line);
      const PageFrame sent = sentByTextCommand(c);
      std::string expected;
      char hex[3];
      for (const std::uint8_t byte : sent) {
        std::snprintf(hex, sizeof hex, "%02x", byte);
        expected += hex;
      }
      EXPECT_EQ(line, expected) << "\"" << c.text << "\" at " << c.x << "," << c.y;
    }
  }
}

}  // namespace
}  // namespace dogs::typeset
