/*
 * Breaks decoded text into lines and sets them as pixels in a page frame. drawBlock is the whole
 * path: layoutLines splits and wraps the text, the pages it will touch are cleared, and drawLine
 * adds each line's lit pixels and notes in the report what was missing or cut. Wrapping, aligning
 * and drawing all advance the pen by the same rule, so a line measured to fit is drawn just as
 * wide. A tab's width depends on the pen, so widths are always counted from the start of a line.
 * Callers with UTF-8 bytes pass them through decodeUtf8 first.
 */
#include "typeset/layout.h"

#include <algorithm>

namespace dogs::typeset {
namespace {

// Tabs draw nothing and kNotUtf8 is no character of the text, so neither counts as missing;
// decodeUtf8 lists the latter as faults.
void note(BlockReport* report, const Font& font, char32_t character) {
  if (report == nullptr || character == U'\t' || character == kNotUtf8 ||
      font.glyph(character) != nullptr)
    return;
  // A linear search keeps the characters in the order met, each once.
  if (std::find(report->missing.begin(), report->missing.end(), character) == report->missing.end())
    report->missing.push_back(character);
}

// Breaks one line into lines no wider than `width`: at blanks where it can,
// inside a word that alone is wider. Each character is measured a bounded
// number of times, so that a long word costs no more than many short ones.
void wrapInto(std::vector<std::u32string>& lines, const Font& font, std::u32string_view text,
              int width) {
  std::u32string line;
  int pen = 0;  // the width of line
  // The width of `part` set after `from` pixels of a line.
  const auto widthAfter = [&font](std::u32string_view part, int from) {
    // Tabs make the width depend on the start: with stops every 64 pixels, a tab at 10 is 54 wide
    // and one at 60 only 4.
    int end = from;
    for (const char32_t character : part) end += advanceAt(font, character, end);
    return end - from;
  };
  std::size_t position = 0;
  bool first = true;
  // The end itself is included, so an empty text still gives one empty line and a blank at the end
  // is followed by an empty last word.
  while (position <= text.size()) {
    std::size_t end = text.find(U' ', position);
    if (end == std::u32string_view::npos) end = text.size();
    const std::u32string_view word = text.substr(position, end - position);
    const int space = first ? 0 : advanceAt(font, U' ', pen);
    const int joined = pen + space + widthAfter(word, pen + space);
    if (first || joined <= width) {
      if (!first) line += U' ';
      line += word;
      pen = joined;
    } else {
      // The blank at the break is dropped; neither line holds it.
      lines.push_back(std::move(line));
      line = std::u32string(word);
      // Measured afresh, since tabs inside the word now count from the line's start.
      pen = widthAfter(line, 0);
    }
    first = false;
    // A word wider than a line is broken where it runs out: one walk along
    // the line, each piece as long as fits and at least one character.
    if (pen > width && line.size() > 1) {
      std::size_t pieceStart = 0;
      int piecePen = 0;
      for (std::size_t i = 0; i < line.size(); ++i) {
        int advance = advanceAt(font, line[i], piecePen);
        // The second condition lets a character wider than the line stand alone instead of pushing
        // empty pieces. With a width of 20 and advances of 8, "abcde" gives "ab" and "cd", and "e"
        // stays behind.
        if (piecePen + advance > width && i > pieceStart) {
          lines.push_back(line.substr(pieceStart, i - pieceStart));
          pieceStart = i;
          piecePen = 0;
          advance = advanceAt(font, line[i], 0);
        }
        piecePen += advance;
      }
      // The last piece remains the current line, so the next word can still join it.
      line.erase(0, pieceStart);
      pen = piecePen;
    }
    position = end + 1;
  }
  lines.push_back(std::move(line));
}

}  // namespace

std::u32string decodeUtf8(std::string_view bytes, std::vector<Utf8Fault>* faults) {
  std::u32string text;
  text.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t start = i;
    const auto lead = static_cast<std::uint8_t>(bytes[i++]);
    char32_t code = lead;
    int more = 0;
    if (lead >= 0xF8 || (lead >= 0x80 && lead < 0xC0)) {
      code = kNotUtf8;
    } else if (lead >= 0xC0) {
      more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
      const char32_t least = more == 1 ? 0x80 : more == 2 ? 0x800 : 0x10000;
      // Keeps the lead byte's payload: 5, 4 or 3 bits for one, two or three bytes to follow.
      code &= 0x3FU >> more;
      for (; more > 0; --more) {
        // The byte that breaks a sequence is not consumed and is read again as a lead: E2 41 gives
        // kNotUtf8, then "A".
        if (i == bytes.size() || (static_cast<std::uint8_t>(bytes[i]) & 0xC0U) != 0x80) {
          code = kNotUtf8;
          break;
        }
        code = (code << 6) | (static_cast<std::uint8_t>(bytes[i++]) & 0x3FU);
      }
      // Rejects overlong forms such as C0 AF, which decodes to 0x2F, below the least value of
      // 0x80. A sequence cut short stays kNotUtf8 here.
      if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = kNotUtf8;
    }
    if (code == kNotUtf8 && faults != nullptr) faults->push_back({start, lead});
    text += code;
  }
  return text;
}

int advanceAt(const Font& font, char32_t character, int pen) {
  if (character != U'\t') return font.drawn(character).advance;
  // At least one pixel, so that a blank without an advance does not lead to a division by zero.
  const int stop = kTabCells * std::max(font.drawn(U' ').advance, 1);
  // The double remainder also handles a pen left of the start: with stops every 64, -3 gives 3. On
  // a stop the tab goes a full 64 further, never 0.
  return stop - ((pen % stop) + stop) % stop;
}

int lineWidth(const Font& font, std::u32string_view line) {
  int width = 0;
  for (const char32_t character : line) width += advanceAt(font, character, width);
  return width;
}

int drawLine(PageFrame& frame, const Font& font, int x, int y, std::u32string_view line,
             BlockReport* report) {
  // Tab stops count from the line's start, not from the frame's edge.
  const int start = x;
  for (const char32_t character : line) {
    note(report, font, character);
    if (character == U'\t') {
      x += advanceAt(font, character, x - start);
      continue;
    }
    const Glyph& glyph = font.drawn(character);
    for (int row = 0; row < glyph.rows; ++row) {
      const int py = y + glyph.top + row;
      for (int column = 0; column < glyph.width; ++column) {
        if (!glyph.lit(column, row)) continue;
        const int px = x + glyph.left + column;
        // Only lit pixels set the cut flags, so blanks running over the edge do not. What falls
        // off the left or the top is dropped unreported.
        if (px >= kVisibleWidth) {
          if (report != nullptr) report->cutRight = true;
          continue;
        }
        if (py >= kVisibleHeight) {
          if (report != nullptr) report->cutBottom = true;
          continue;
        }
        // Has to come before the index, where a negative value would turn into a huge one.
        if (px < 0 || py < 0) continue;
        // Column 5, row 10 is bit 2 of byte 1 * 128 + 5 = 133. Or-ing keeps what overlapping
        // glyphs have already lit.
        frame[pixelIndex(px, py / 8, kFrameColumns)] |= static_cast<std::uint8_t>(1U << (py % 8));
      }
    }
    x += glyph.advance;
  }
  return x;
}

std::vector<std::u32string> layoutLines(const Font& font, std::u32string_view text,
                                        const BlockOptions& options) {
  std::vector<std::u32string> lines;
  std::size_t position = 0;
  while (true) {
    std::size_t end = text.find(U'\n', position);
    if (end == std::u32string_view::npos) end = text.size();
    std::u32string_view line = text.substr(position, end - position);
    // The carriage return of a CR LF line end is no character.
    if (!line.empty() && line.back() == U'\r') line.remove_suffix(1);
    if (options.wrap) {
      // At least one pixel, so a block starting at or past the right edge still wraps, one
      // character a line.
      wrapInto(lines, font, line, std::max(kVisibleWidth - options.x, 1));
    } else {
      lines.emplace_back(line);
    }
    // Tested after the line is added, so a text ending in a line feed gets an empty last line.
    if (end == text.size()) break;
    position = end + 1;
  }
  return lines;
}

BlockReport drawBlock(PageFrame& frame, const Font& font, std::u32string_view text,
                      const BlockOptions& options) {
  BlockReport report;
  // Without text no page is touched or cleared.
  if (text.empty()) return report;
  const std::vector<std::u32string> lines = layoutLines(font, text, options);
  report.lines = static_cast<int>(lines.size());
  const int top = std::max(options.y, 0);
  const int bottom = std::min(options.y + report.lines * font.lineHeight(), kVisibleHeight);
  // A block of 8 rows at y = 4 covers rows 4 to 11 and so pages 0 and 1. One wholly above or below
  // the display gives no page.
  for (int page = top / 8; page < kFramePages && page * 8 < bottom; ++page)
    report.pages.set(static_cast<std::size_t>(page));
  // All pages are cleared before any line is drawn, because neighbouring lines can share a page.
  // Whole pages go, the hidden columns too.
  for (int page = 0; page < kFramePages; ++page)
    if (report.pages.test(static_cast<std::size_t>(page)))
      std::fill_n(frame.begin() + static_cast<std::ptrdiff_t>(pixelIndex(0, page, kFrameColumns)),
                  kFrameColumns, std::uint8_t{0});

  int y = options.y;
  for (const std::u32string& line : lines) {
    const int width = lineWidth(font, line);
    const int room = kVisibleWidth - options.x;
    int x = options.x;
    if (options.align == Align::Center) x += std::max((room - width) / 2, 0);
    if (options.align == Align::Right) x += std::max(room - width, 0);
    // Lines below the display are not drawn, so their missing characters go unreported.
    if (y >= kVisibleHeight) {
      report.cutBottom = true;
    } else {
      drawLine(frame, font, x, y, line, &report);
    }
    y += font.lineHeight();
  }
  // Done last, over whole pages: the cleared ground becomes lit and the text dark.
  if (options.invert) {
    for (int page = 0; page < kFramePages; ++page) {
      if (!report.pages.test(static_cast<std::size_t>(page))) continue;
      for (int column = 0; column < kFrameColumns; ++column)
        frame[pixelIndex(column, page, kFrameColumns)] ^= 0xFF;
    }
  }
  return report;
}

}  // namespace dogs::typeset
