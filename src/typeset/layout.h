#pragma once
// Text laid out in a font and drawn into a page frame (byte page * 128 +
// column, bit 0 the top row of the page), clipped to the visible 102 x 64.

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "typeset/font.h"

namespace dogs::typeset {

inline constexpr int kVisibleWidth = 102;
inline constexpr int kVisibleHeight = 64;
inline constexpr int kFramePages = 8;
inline constexpr int kFrameColumns = 128;
using PageFrame = std::array<std::uint8_t, 1024>;

enum class Align { Left, Center, Right };

struct BlockOptions {
  int x = 0;  // top-left pixel of the block
  int y = 0;
  Align align = Align::Left;  // within the visible width right of x
  bool wrap = false;          // break lines at word boundaries within the visible width
  bool invert = false;        // light text on lit pages
};

// What drawing a block did.
struct BlockReport {
  std::bitset<kFramePages> pages;  // the pages the block touches
  std::vector<char32_t> missing;   // characters drawn as the box, each once, in order met
  bool cutRight = false;           // a line ran past the visible width
  bool cutBottom = false;          // the block ran past the bottom
  int lines = 0;
};

// Bytes of a text that are not UTF-8 stand as this in the decoded text; no
// font has it, so it is drawn as the box, as the font table's NAME_draw does.
inline constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

// Where a text is not UTF-8: the offset and value of the first byte of a
// sequence drawn as the box.
struct Utf8Fault {
  std::size_t offset;
  std::uint8_t byte;
};

// UTF-8 to code points as NAME_draw reads it: a stray continuation byte or a
// byte F8-FF is one kNotUtf8; a sequence cut short, overlong, a surrogate or
// past U+10FFFF is one kNotUtf8 for the bytes it took.
std::u32string decodeUtf8(std::string_view bytes, std::vector<Utf8Fault>* faults = nullptr);

// A tab moves the pen on to the next multiple of this many cells (the
// width of a blank) from the start of its line.
inline constexpr int kTabCells = 8;

// How far the character moves the pen at `pen` pixels from its line's start:
// its glyph's advance, or for a tab the way to the next tab stop.
int advanceAt(const Font& font, char32_t character, int pen);

// The width of a line in pixels (the sum of its advances).
int lineWidth(const Font& font, std::u32string_view line);

// Draws one line with its top-left at (x, y) into the frame; lit pixels only,
// clipped to the visible area. Returns the pen position after the line.
int drawLine(PageFrame& frame, const Font& font, int x, int y, std::u32string_view line,
             BlockReport* report = nullptr);

// The lines of a text: split at line feeds (a carriage return before one is
// dropped), then wrapped when asked.
std::vector<std::u32string> layoutLines(const Font& font, std::u32string_view text,
                                        const BlockOptions& options);

// Lays out the text and draws it. The touched pages are blank (lit with
// invert) around the text; the other pages of the frame are left alone.
BlockReport drawBlock(PageFrame& frame, const Font& font, std::u32string_view text,
                      const BlockOptions& options);

}  // namespace dogs::typeset
