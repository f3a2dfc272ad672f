#include "server/renderer.h"

#include <algorithm>
#include <array>
#include <utility>

#include "server/client_text.h"

namespace dogs::server {
namespace {

constexpr int kWidth = typeset::kVisibleWidth;
constexpr int kHeight = typeset::kVisibleHeight;

using CellGlyph = std::array<std::uint8_t, 5>;  // columns, bit 0 the top row

// The digits the num widget draws large, 5 columns each (bit 0 the top row).
constexpr std::array<CellGlyph, 10> kDigits{{
    {0x3E, 0x51, 0x49, 0x45, 0x3E},  // 0
    {0x00, 0x42, 0x7F, 0x40, 0x00},  // 1
    {0x42, 0x61, 0x51, 0x49, 0x46},  // 2
    {0x21, 0x41, 0x45, 0x4B, 0x31},  // 3
    {0x18, 0x14, 0x12, 0x7F, 0x10},  // 4
    {0x27, 0x45, 0x45, 0x45, 0x39},  // 5
    {0x3C, 0x4A, 0x49, 0x49, 0x30},  // 6
    {0x01, 0x71, 0x09, 0x05, 0x03},  // 7
    {0x36, 0x49, 0x49, 0x49, 0x36},  // 8
    {0x06, 0x49, 0x49, 0x29, 0x1E},  // 9
}};

// The icons, 5 columns each (bit 0 the top row), in the order of kIconNames.
constexpr std::array<CellGlyph, 22> kIcons{{
    {0x7F, 0x7F, 0x7F, 0x7F, 0x7F},  // BLOCK_FILLED
    {0x0E, 0x11, 0x22, 0x11, 0x0E},  // HEART_OPEN
    {0x0E, 0x1F, 0x3E, 0x1F, 0x0E},  // HEART_FILLED
    {0x04, 0x02, 0x7F, 0x02, 0x04},  // ARROW_UP
    {0x10, 0x20, 0x7F, 0x20, 0x10},  // ARROW_DOWN
    {0x08, 0x1C, 0x2A, 0x08, 0x08},  // ARROW_LEFT
    {0x08, 0x08, 0x2A, 0x1C, 0x08},  // ARROW_RIGHT
    {0x7F, 0x41, 0x41, 0x41, 0x7F},  // CHECKBOX_OFF
    {0x7F, 0x51, 0x61, 0x59, 0x7F},  // CHECKBOX_ON
    {0x7F, 0x55, 0x6B, 0x55, 0x7F},  // CHECKBOX_GRAY
    {0x7F, 0x3E, 0x1C, 0x08, 0x00},  // SELECTOR_AT_LEFT
    {0x00, 0x08, 0x1C, 0x3E, 0x7F},  // SELECTOR_AT_RIGHT
    {0x40, 0x00, 0x40, 0x00, 0x40},  // ELLIPSIS
    {0x3E, 0x3E, 0x3E, 0x3E, 0x3E},  // STOP
    {0x3E, 0x3E, 0x00, 0x3E, 0x3E},  // PAUSE
    {0x7F, 0x3E, 0x1C, 0x08, 0x00},  // PLAY
    {0x00, 0x08, 0x1C, 0x3E, 0x7F},  // PLAYR
    {0x3E, 0x1C, 0x08, 0x3E, 0x1C},  // FF
    {0x1C, 0x3E, 0x08, 0x1C, 0x3E},  // FR
    {0x3E, 0x1C, 0x08, 0x00, 0x3E},  // NEXT
    {0x3E, 0x00, 0x08, 0x1C, 0x3E},  // PREV
    {0x1C, 0x3E, 0x3E, 0x3E, 0x1C},  // REC
}};

struct Area {  // pixels, end exclusive
  int left = 0, top = 0, right = kWidth, bottom = kHeight;
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

class Canvas {
 public:
  Canvas(const Grid& grid, const typeset::Font& font, PageFrame& frame)
      : grid_(grid), font_(font), frame_(frame) {}

  void set(const Area& area, int x, int y, bool lit) {
    if (!area.contains(x, y) || x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    auto& byte = frame_[typeset::pixelIndex(x, y / 8, typeset::kFrameColumns)];
    const auto bit = static_cast<std::uint8_t>(1U << (y % 8));
    byte = lit ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
  }
  // The rectangle is cut to the area and the display before anything is
  // drawn: its cost is the pixels shown, whatever the numbers.
  void fill(const Area& area, int x0, int y0, int width, int height, bool lit = true) {
    const auto cut = [](long long from, long long size, int low, int high) {
      return std::pair{static_cast<int>(std::clamp<long long>(from, low, high)),
                       static_cast<int>(std::clamp<long long>(from + size, low, high))};
    };
    const auto [left, right] = cut(x0, width, std::max(area.left, 0), std::min(area.right, kWidth));
    const auto [top, bottom] =
        cut(y0, height, std::max(area.top, 0), std::min(area.bottom, kHeight));
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) set(area, x, y, lit);
  }
  // A glyph's columns at pixel (x0, y0), scaled by sx, sy.
  void glyph(const Area& area, int x0, int y0, const CellGlyph& columns, bool lit = true,
             int sx = 1, int sy = 1) {
    for (int column = 0; column < 5; ++column)
      for (int row = 0; row < 8; ++row)
        if ((columns[static_cast<std::size_t>(column)] >> row & 1) != 0)
          fill(area, x0 + column * sx, y0 + row * sy, sx, sy, lit);
  }
  // Text in the font, each character in its own cell (its glyph placed from
  // the cell's top left as the font places it on a line).
  void text(const Area& area, int cellX, int cellY, const std::u32string& characters,
            bool lit = true) {
    int x = cellX;
    for (const char32_t character : characters) {
      const typeset::Glyph& shape = font_.drawn(character);
      const int left = cellLeft(x) + shape.left;
      const int top = cellTop(cellY) + shape.top;
      for (int row = 0; row < shape.rows; ++row)
        for (int column = 0; column < shape.width; ++column)
          if (shape.lit(column, row)) set(area, left + column, top + row, lit);
      ++x;
    }
  }
  int cellLeft(int cellX) const { return (cellX - 1) * grid_.cellWidth; }
  int cellTop(int cellY) const { return (cellY - 1) * grid_.cellHeight; }

 private:
  const Grid& grid_;
  const typeset::Font& font_;
  PageFrame& frame_;
};

// Where the widgets of a frame, or of the screen, are drawn.
struct Place {
  Area area;
  int cellX = 0;  // cells added to a widget's own
  int cellY = 0;

  // The cells left to right, top to bottom (a widget's own), cut to the area.
  Area cells(const Canvas& canvas, int left, int top, int right, int bottom) const {
    return Area{std::max(area.left, canvas.cellLeft(left + cellX)),
                std::max(area.top, canvas.cellTop(top + cellY)),
                std::min(area.right, canvas.cellLeft(right + 1 + cellX)),
                std::min(area.bottom, canvas.cellTop(bottom + 1 + cellY))};
  }
};

void drawWidget(Canvas& canvas, const Place& place, const Widget& widget, const Grid& grid,
                std::uint64_t ticks) {
  const int x = widget.x + place.cellX;
  const int y = widget.y + place.cellY;
  switch (widget.type) {
    case WidgetType::string:
      canvas.text(place.area, x, y, decodeClientText(widget.text));
      break;
    case WidgetType::title: {
      // An inverse bar across the top row with the title in it.
      const int top = canvas.cellTop(1 + place.cellY);
      canvas.fill(place.area, place.area.left, top, place.area.right - place.area.left,
                  grid.cellHeight);
      canvas.text(place.area, 2 + place.cellX, 1 + place.cellY, decodeClientText(widget.text),
                  false);
      break;
    }
    case WidgetType::hbar:
      // `length` pixels from the cell's left edge, a pixel's gap above and below.
      canvas.fill(place.area, canvas.cellLeft(x), canvas.cellTop(y) + 1, std::max(widget.length, 0),
                  grid.cellHeight - 2);
      break;
    case WidgetType::vbar: {
      // `length` pixels up from the bottom of the cell, a column's gap at the right.
      const int bottom = canvas.cellTop(y) + grid.cellHeight;
      const int height = std::max(widget.length, 0);
      canvas.fill(place.area, canvas.cellLeft(x), bottom - height, grid.cellWidth - 1, height);
      break;
    }
    case WidgetType::icon:
      canvas.glyph(place.area, canvas.cellLeft(x), canvas.cellTop(y),
                   kIcons.at(static_cast<std::size_t>(widget.length)));
      break;
    case WidgetType::num: {
      // A big digit three cells wide and four high from the top row; 10 is a
      // colon one cell wide.
      const int left = canvas.cellLeft(widget.x + place.cellX);
      const int top = canvas.cellTop(1 + place.cellY);
      if (widget.y == 10) {
        canvas.fill(place.area, left + 1, top + 8, 3, 4);
        canvas.fill(place.area, left + 1, top + 20, 3, 4);
      } else if (widget.y >= 0 && widget.y <= 9) {
        canvas.glyph(place.area, left, top + 2, kDigits.at(static_cast<std::size_t>(widget.y)),
                     true, 3, 4);
      }
      break;
    }
    case WidgetType::scroller: {
      const int width = widget.right - widget.left + 1;
      const int lines = widget.bottom - widget.top + 1;
      if (width <= 0 || lines <= 0) break;
      const Area region = place.cells(canvas, widget.left, widget.top, widget.right, widget.bottom);
      const std::u32string text = decodeClientText(widget.text);
      const auto length = static_cast<int>(text.size());
      const std::uint64_t step =
          widget.speed > 0 ? ticks / static_cast<std::uint64_t>(widget.speed) : 0;
      if (widget.direction == 'v') {
        // Lines of `width` characters moving up one a step.
        const int total = (length + width - 1) / width;
        const int first =
            total > lines ? static_cast<int>(step % static_cast<std::uint64_t>(total - lines + 1))
                          : 0;
        for (int line = 0; line < lines && first + line < total; ++line) {
          const auto from =
              static_cast<std::size_t>(first + line) * static_cast<std::size_t>(width);
          canvas.text(region, widget.left + place.cellX, widget.top + place.cellY + line,
                      text.substr(from, static_cast<std::size_t>(width)));
        }
      } else {
        // Longer than the region: moves left one character a step, round and round.
        std::u32string shown = text;
        if (length > width) {
          const std::u32string loop = text + U' ';
          const auto offset = static_cast<std::size_t>(step % loop.size());
          shown = (loop + loop).substr(offset, static_cast<std::size_t>(width));
        }
        canvas.text(region, widget.left + place.cellX, widget.top + place.cellY, shown);
      }
      break;
    }
    case WidgetType::frame:
      break;  // its contents are drawn in its region
  }
}

}  // namespace

Grid gridFor(const typeset::Font& font) {
  int widest = 1;
  for (char32_t character = U' '; character <= U'~'; ++character)
    widest = std::max(widest, font.drawn(character).advance);
  const int height = std::max(font.lineHeight(), 1);
  return Grid{std::max(kWidth / widest, 1), std::max(kHeight / height, 1), widest, height};
}

const typeset::Font& defaultFont() {
  static const typeset::Font font = typeset::Font::open("fixed", 8);
  return font;
}

PageFrame renderScreen(const Screen* screen, const Grid& grid, std::uint64_t ticks) {
  return renderScreen(screen, grid, defaultFont(), ticks);
}

PageFrame renderScreen(const Screen* screen, const Grid& grid, const typeset::Font& font,
                       std::uint64_t ticks) {
  PageFrame frame{};
  if (screen == nullptr) return frame;
  Canvas canvas(grid, font, frame);
  const auto pixels = [](int cells, int cellSize, int limit) {
    return static_cast<int>(std::min<long long>(limit, static_cast<long long>(cells) * cellSize));
  };
  const Place whole{Area{0, 0, pixels(screen->width, grid.cellWidth, kWidth),
                         pixels(screen->height, grid.cellHeight, kHeight)},
                    0, 0};
  for (const Widget& widget : screen->widgets) {
    if (!widget.frame.empty()) continue;
    if (widget.type != WidgetType::frame) {
      drawWidget(canvas, whole, widget, grid, ticks);
      continue;
    }
    // A frame's widgets at cells counted from its top left corner, cut to it.
    const Place inside{whole.cells(canvas, widget.left, widget.top, widget.right, widget.bottom),
                       widget.left - 1, widget.top - 1};
    for (const Widget& content : screen->widgets)
      if (content.frame == widget.id) drawWidget(canvas, inside, content, grid, ticks);
  }
  return frame;
}

}  // namespace dogs::server
