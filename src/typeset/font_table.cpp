/*
 * Turns a font's glyphs into the text of a C header that firmware can compile. writeFontTable
 * walks the wanted code points once to sort them into included and missing and to add up their
 * bitmap bytes, and it gives up there if the sum is too large. Only then does it convert the
 * glyphs with pageBytes, choose the field types and stream the header: bitmaps first, then one
 * record per glyph pointing into them, then the C look-up and drawing functions. The lists of
 * glyphs and bitmaps run in step, with the box at index 0, so entry i belongs to included[i - 1].
 */
#include "typeset/font_table.h"

#include <algorithm>
#include <cstdio>

#include "typeset/layout.h"

namespace dogs::typeset {
namespace {

// A glyph's columns as page bytes: page by page, column by column.
std::vector<std::uint8_t> pageBytes(const Glyph& glyph) {
  // Rounds up, so 9 rows take two pages and a glyph without rows takes none.
  const int pages = (glyph.rows + 7) / 8;
  // The index of the first pixel past the last page is the size of the whole, pages * width.
  std::vector<std::uint8_t> bytes(pixelIndex(0, pages, glyph.width), 0);
  // The source runs row by row, the result page by page. In a glyph 5 wide, the pixel at column 3,
  // row 10 sets bit 2 of byte 1 * 5 + 3 = 8.
  for (int row = 0; row < glyph.rows; ++row)
    for (int column = 0; column < glyph.width; ++column)
      if (glyph.lit(column, row))
        bytes[pixelIndex(column, row / 8, glyph.width)] |=
            static_cast<std::uint8_t>(1U << (row % 8));
  return bytes;
}

// `digits` is a least count, filled up with zeros: 10 with two digits gives 0x0A, while 0x1F600
// with four keeps all five. The buffer has room for up to 13 digits.
std::string hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

// At least four digits, as code points are usually written: U+0041, but U+1F600.
std::string codeName(char32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
  return text;
}

// The UTF-8 of a printable character for a comment; nothing for the others.
std::string shown(char32_t code) {
  // Leaves out the controls, the blank, the no-break space and the backslash. The upper limit also
  // means that three bytes are enough for the encoding below.
  if (code < 0x21 || code == 0x7F || (code >= 0x80 && code < 0xA1) || code == U'\\' ||
      code > 0xFFFF)
    return "";
  std::string text;
  if (code < 0x80) {
    if (code == U'/') return "";  // keeps "*/" out of the comment
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    // Two bytes carry 5 + 6 bits: U+00E9 becomes C3 A9.
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    // Three bytes carry 4 + 6 + 6 bits: U+20AC becomes E2 82 AC.
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
  // The blank comes with the character, so the caller can append the result untested and an empty
  // one leaves no gap.
  return " " + text;
}

}  // namespace

bool isCIdentifier(const std::string& name) {
  // The empty name needs its own test, since all_of holds for an empty range.
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// When tooLarge comes back, `out` has not been touched, and the two lists stop at the character
// that passed the limit. In every other case the whole header has been written.
FontTable writeFontTable(std::ostream& out, const Font& font, const CharacterSet& wanted,
                         const std::string& name, const std::string& description) {
  FontTable table;
  // The size pageBytes will give the glyph, known without converting it. The two must agree,
  // because the total decides the offset type further down.
  const auto bitmapBytes = [](const Glyph& glyph) {
    return pixelIndex(0, (glyph.rows + 7) / 8, glyph.width);
  };
  // The box is counted before any character, as it goes into the table whatever is wanted.
  std::size_t total = bitmapBytes(font.box());
  // Counting upwards puts `included` in code point order, which the binary search in the written
  // header depends on.
  for (char32_t code = 0; code < CharacterSet::kEnd; ++code) {
    if (!wanted.contains(code)) continue;
    if (const Glyph* glyph = font.glyph(code)) {
      table.included.push_back(code);
      // Given up as soon as it is too large, before more glyphs are drawn.
      total += bitmapBytes(*glyph);
      if (total > kMaxTableBitmapBytes) {
        table.tooLarge = true;
        return table;
      }
    } else {
      // A glyph that draws nothing, though its character is no blank, also comes back null and
      // counts as missing.
      table.missing.push_back(code);
    }
  }
  // Only the macros and the include guard use the upper-case form; the type, the arrays and the
  // functions keep the name as given.
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });

  // Entry 0 is the box; the glyphs follow in code point order.
  std::vector<const Glyph*> glyphs{&font.box()};
  glyphs.reserve(table.included.size() + 1);
  // Each of these characters had a glyph in the first walk, so the pointers are used without a
  // null test.
  for (const char32_t code : table.included) glyphs.push_back(font.glyph(code));
  std::vector<std::vector<std::uint8_t>> bitmaps;
  bitmaps.reserve(glyphs.size());
  for (const Glyph* glyph : glyphs) bitmaps.push_back(pageBytes(*glyph));
  // No offset exceeds the total, so 65535 bytes still go with uint16_t and 65536 need uint32_t.
  const char* offsetType = total <= 0xFFFF ? "uint16_t" : "uint32_t";
  // The narrowest types that hold every glyph's numbers: a byte each for the
  // small sizes firmware mostly uses, two for larger ones (up to 255 px, and
  // the box a row short of a line of up to 510).
  const bool smallPlacement = std::all_of(glyphs.begin(), glyphs.end(), [](const Glyph* glyph) {
    // The three fields share one type, so a single glyph with a top of 128 widens all of them in
    // every record.
    return std::max({glyph->advance, glyph->left, glyph->top}) <= 127 &&
           std::min({glyph->advance, glyph->left, glyph->top}) >= -128;
  });
  const bool smallSize = std::all_of(glyphs.begin(), glyphs.end(), [](const Glyph* glyph) {
    return glyph->width <= 0xFF && glyph->rows <= 0xFF;
  });
  // The blank after the shorter type name keeps the fields of the written struct aligned.
  const std::string placementType = smallPlacement ? "int8_t " : "int16_t";
  const std::string sizeType = smallSize ? "uint8_t " : "uint16_t";

  // The glyph count macro includes the box: 95 characters give a count of 96. The order of the
  // struct's fields must match the order of the values in the records below.
  out << "/* " << name << ": " << description << ".\n"
      << " * " << table.included.size() << " glyphs and the fallback box, line height "
      << font.lineHeight() << ", ascent " << font.ascent() << ".\n"
      << " * Made by dogs102-usb for a 102 x 64 display (pages of 8 rows, bit 0 the top row).\n"
      << " * Each glyph: its columns as page bytes, page by page; drawn at (x + left, y + top)\n"
      << " * for a line whose top-left pixel is (x, y); the pen then moves by advance. */\n"
      << "#ifndef " << upper << "_FONT_H\n#define " << upper << "_FONT_H\n\n"
      << "#include <stdint.h>\n\n"
      << "#define " << upper << "_LINE_HEIGHT " << font.lineHeight() << "\n"
      << "#define " << upper << "_ASCENT " << font.ascent() << "\n"
      << "#define " << upper << "_GLYPH_COUNT " << glyphs.size() << "\n\n"
      << "typedef struct {\n"
      << "  uint32_t code;   /* Unicode code point; entry 0 is the box for missing ones */\n"
      << "  " << placementType << " advance; /* pixels to the next pen position */\n"
      << "  " << placementType << " left;    /* first column from the pen position */\n"
      << "  " << placementType << " top;     /* first row from the top of the line */\n"
      << "  " << sizeType << " width;   /* columns */\n"
      << "  " << sizeType << " rows;    /* rows; (rows + 7) / 8 pages of width bytes */\n"
      << "  " << offsetType << " offset; /* first byte in " << name << "_bitmaps */\n"
      << "} " << name << "_glyph;\n\n"
      << "static const uint8_t " << name << "_bitmaps[] = {\n";
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    // Entry 0 has no code point, hence the shift by one into `included`.
    out << "  /* "
        << (i == 0 ? std::string("box")
                   : codeName(table.included[i - 1]) + shown(table.included[i - 1]))
        << " */";
    for (const std::uint8_t byte : bitmaps[i]) out << " " << hex(byte, 2) << ",";
    out << "\n";
  }
  // C before C23 has no empty initialiser, so if neither the box nor a glyph has any bytes, a
  // single zero keeps the array valid; no record draws from it.
  if (total == 0) out << "  0x00,\n";
  out << "};\n\n"
      << "static const " << name << "_glyph " << name << "_glyphs[" << upper
      << "_GLYPH_COUNT] = {\n";
  // The offsets are a running sum in the order the bitmaps were written. A box of 6 x 10 takes 2 *
  // 6 = 12 bytes, so the first glyph after it starts at 12.
  std::size_t offset = 0;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& glyph = *glyphs[i];
    // The box's code of 0 is only a filler: the written search starts at entry 1 and returns entry
    // 0 when it finds nothing.
    out << "  {" << hex(i == 0 ? 0U : static_cast<unsigned>(table.included[i - 1]), 4) << ", "
        << glyph.advance << ", " << glyph.left << ", " << glyph.top << ", " << glyph.width << ", "
        << glyph.rows << ", " << offset << "},\n";
    offset += bitmaps[i].size();
  }
  // In the functions that follow, malformed UTF-8 becomes 0xFFFFFFFF. No record can have that
  // code, as the walk ends at kEnd, so the search falls through to the box. The decoding has to
  // stay in step with decodeUtf8, or the firmware would draw a text differently from the program.
  out << "};\n\n";

  // The look-up and the drawing, as the program draws: lit pixels only,
  // clipped to the visible 102 x 64.
  out << "/* The glyph of a code point: a binary search; the box when the table lacks it. */\n"
      << "static inline const " << name << "_glyph *" << name << "_find(uint32_t code) {\n"
      << "  int low = 1, high = " << upper << "_GLYPH_COUNT - 1;\n"
      << "  while (low <= high) {\n"
      << "    const int middle = low + (high - low) / 2;\n"
      << "    if (" << name << "_glyphs[middle].code == code) return &" << name
      << "_glyphs[middle];\n"
      << "    if (" << name
      << "_glyphs[middle].code < code) low = middle + 1; else high = middle - 1;\n"
      << "  }\n"
      << "  return &" << name << "_glyphs[0];\n"
      << "}\n\n"
      << "/* Draws one line of UTF-8 text with its top-left pixel at (x, y) into a frame of\n"
      << " * eight pages of 128 columns; returns the pen position after the line. What is\n"
      << " * not UTF-8 draws the box: a stray continuation byte or a byte F8-FF one box, a\n"
      << " * sequence cut short, overlong, a surrogate or past U+10FFFF one box for its bytes. */\n"
      << "static inline int " << name
      << "_draw(uint8_t frame[1024], int x, int y, const char *utf8) {\n"
      << "  const unsigned char *s = (const unsigned char *)utf8;\n"
      << "  while (*s != 0) {\n"
      << "    uint32_t code = *s++;\n"
      << "    int more = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;\n"
      << "    if (code >= 0xF8 || (code >= 0x80 && code < 0xC0)) code = 0xFFFFFFFFu;\n"
      << "    if (code != 0xFFFFFFFFu && more > 0) {\n"
      << "      const uint32_t least = more == 1 ? 0x80u : more == 2 ? 0x800u : 0x10000u;\n"
      << "      code &= 0x3Fu >> more;\n"
      << "      for (; more > 0; --more) {\n"
      << "        if ((*s & 0xC0) != 0x80) { code = 0xFFFFFFFFu; break; }\n"
      << "        code = (code << 6) | (uint32_t)(*s++ & 0x3F);\n"
      << "      }\n"
      << "      if (code < least || (code >= 0xD800u && code <= 0xDFFFu) || code > 0x10FFFFu)\n"
      << "        code = 0xFFFFFFFFu;\n"
      << "    }\n"
      << "    {\n"
      << "      const " << name << "_glyph *g = " << name << "_find(code);\n"
      << "      const uint8_t *bytes = &" << name << "_bitmaps[g->offset];\n"
      << "      int row, column;\n"
      << "      for (row = 0; row < g->rows; ++row) {\n"
      << "        const int py = y + g->top + row;\n"
      << "        if (py < 0 || py >= 64) continue;\n"
      << "        for (column = 0; column < g->width; ++column) {\n"
      << "          const int px = x + g->left + column;\n"
      << "          if (px < 0 || px >= 102) continue;\n"
      << "          if ((bytes[(row / 8) * g->width + column] >> (row % 8)) & 1)\n"
      << "            frame[(py / 8) * 128 + px] |= (uint8_t)(1u << (py % 8));\n"
      << "        }\n"
      << "      }\n"
      << "      x += g->advance;\n"
      << "    }\n"
      << "  }\n"
      << "  return x;\n"
      << "}\n\n"
      << "#endif\n";
  return table;
}

}  // namespace dogs::typeset
