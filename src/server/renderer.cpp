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

// The first character of a title `length` characters long shown in `room`
// cells `ticks` into the server's life: over a cycle of `length` ticks it
// moves one a tick to the last place and waits there, then back over the
// next cycle (the reference's timing at its default title speed).
std::size_t titleOffset(std::int64_t length, std::int64_t room, std::uint64_t ticks) {
  if (length <= room) return 0;
  const std::int64_t most = length - room;
  const auto cycle = static_cast<std::uint64_t>(length);
  const bool back = (ticks / cycle) % 2 == 1;
  const std::int64_t step = std::min(static_cast<std::int64_t>(ticks % cycle), most);
  return static_cast<std::size_t>(back ? most - step : step);
}

// The first character of a horizontal scroller's text `length` characters
// long in `width` cells: as the reference counts it, the text and one blank
// move `speed` ticks a character (a negative speed: characters a tick) to
// the end and back; an end is shown twice as long as a place between.
std::size_t bounceOffset(std::int64_t length, std::int64_t width, std::int64_t speed,
                         std::uint64_t ticks) {
  const std::int64_t travel = length + 1 - width;
  if (travel <= 0 || speed == 0) return 0;
  if (speed > 0) {
    const auto span = static_cast<std::uint64_t>(travel) * static_cast<std::uint64_t>(speed);
    const auto into = static_cast<std::int64_t>(ticks % span);
    if ((ticks / span) % 2 == 0) return static_cast<std::size_t>(into / speed);
    return static_cast<std::size_t>(-((into - static_cast<std::int64_t>(span) + 1) / speed));
  }
  const std::int64_t stride = -speed;
  const auto span = static_cast<std::uint64_t>(std::max<std::int64_t>(travel / stride, 1));
  const auto into = static_cast<std::int64_t>(ticks % span) * stride;
  if ((ticks / span) % 2 == 0) return static_cast<std::size_t>(std::min(into, travel - 1));
  return static_cast<std::size_t>(std::max<std::int64_t>(travel - 1 - into, 0));
}

// How many rows a frame's contents have moved up: one each `speed` ticks
// (a negative speed: rows a tick), round and round, when they are taller
// than the frame and it scrolls vertically; as the reference's frames.
int frameOffset(const Widget& frame, std::uint64_t ticks) {
  const std::int64_t rows = static_cast<std::int64_t>(frame.bottom) - frame.top + 1;
  if (frame.direction != 'v' || frame.speed == 0 || rows <= 0 || frame.height <= rows) return 0;
  const auto places = static_cast<std::uint64_t>(frame.height - rows + 1);
  if (frame.speed > 0)
    return static_cast<int>(ticks / static_cast<std::uint64_t>(frame.speed) % places);
  return static_cast<int>(ticks % places *
                          static_cast<std::uint64_t>(-static_cast<std::int64_t>(frame.speed)) %
                          places);
}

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
  // A glyph's columns at pixel (x0, y0).
  void glyph(const Area& area, int x0, int y0, const CellGlyph& columns) {
    for (int column = 0; column < 5; ++column)
      for (int row = 0; row < 8; ++row)
        if ((columns[static_cast<std::size_t>(column)] >> row & 1) != 0)
          set(area, x0 + column, y0 + row, true);
  }
  // A big digit: the glyph's five columns 3, 3, 2, 3, 3 pixels wide and its
  // rows 4 high, 14 pixels across, the 15th of its three cells left blank.
  void bigDigit(const Area& area, int x0, int y0, const CellGlyph& columns) {
    static constexpr std::array<int, 5> kWidths{3, 3, 2, 3, 3};
    int x = x0;
    for (std::size_t column = 0; column < columns.size(); ++column) {
      for (int row = 0; row < 8; ++row)
        if ((columns[column] >> row & 1) != 0) fill(area, x, y0 + row * 4, kWidths[column], 4);
      x += kWidths[column];
    }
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
      // An inverse bar across the top row with the title in it where the
      // reference puts it: from the fourth cell, as many characters as leave
      // three cells at either end. A longer title moves one character a tick
      // and back, as the reference's does.
      const int top = canvas.cellTop(1 + place.cellY);
      const int cells = (place.area.right - place.area.left) / grid.cellWidth;
      canvas.fill(place.area, place.area.left, top, place.area.right - place.area.left,
                  grid.cellHeight);
      const int room = cells - 6;
      if (room <= 1) break;
      const std::u32string text = decodeClientText(widget.text);
      canvas.text(place.area, 4 + place.cellX, 1 + place.cellY,
                  text.substr(titleOffset(static_cast<std::int64_t>(text.size()), room, ticks),
                              static_cast<std::size_t>(room)),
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
      // A big digit three cells wide and four high from the top row, its
      // last column blank so that digits side by side stand apart; 10 is a
      // colon one cell wide.
      const int left = canvas.cellLeft(widget.x + place.cellX);
      const int top = canvas.cellTop(1 + place.cellY);
      if (widget.y == 10) {
        canvas.fill(place.area, left + 1, top + 8, 3, 4);
        canvas.fill(place.area, left + 1, top + 20, 3, 4);
      } else if (widget.y >= 0 && widget.y <= 9) {
        canvas.bigDigit(place.area, left, top + 2, kDigits.at(static_cast<std::size_t>(widget.y)));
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
      } else if (widget.direction == 'h') {
        // Longer than the region: moves to its end and back, as the reference's.
        const std::size_t offset = bounceOffset(length, width, widget.speed, ticks);
        canvas.text(region, widget.left + place.cellX, widget.top + place.cellY,
                    text.substr(std::min(offset, text.size()), static_cast<std::size_t>(width)));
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
    // A frame's widgets at cells counted from its top left corner, moved up
    // as it scrolls, cut to it.
    const Place inside{whole.cells(canvas, widget.left, widget.top, widget.right, widget.bottom),
                       widget.left - 1, widget.top - 1 - frameOffset(widget, ticks)};
    for (const Widget& content : screen->widgets)
      if (content.frame == widget.id) drawWidget(canvas, inside, content, grid, ticks);
  }
  return frame;
}

}  // namespace dogs::server
