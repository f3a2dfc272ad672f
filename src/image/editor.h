#pragma once
// The pixel editor: Bildpuffer shown as a 128 x 64 grid of 100-twip cells in the
// top-left of the window; a press toggles the pixel under the pointer. The
// editor keeps no state: Bildpuffer is the truth, the surface shows what was drawn.

#include <cstddef>
#include <deque>
#include <optional>
#include <utility>

#include "image/drawing_surface.h"
#include "image/frame_buffer.h"

namespace dogs {

inline constexpr int kCellTwips = 100;
inline constexpr int kEditorWidthTwips = Bildpuffer::kWidth * kCellTwips;    // 12800
inline constexpr int kEditorHeightTwips = Bildpuffer::kHeight * kCellTwips;  // 6400
inline constexpr int kMarkerInset = 20;  // the marker fills 20..80 twips of its cell

// Blanks the editor area, draws frame and grid, clears the buffer.
void EditorEinblenden(DrawingSurface& surface, Bildpuffer& image);
// Toggles the pixel under a press at (x, y) twips; outside the grid does nothing.
void Mausdruck(DrawingSurface& surface, Bildpuffer& image, double x, double y);
// Draws a red marker for every lit pixel; unlit cells are left as they are.
void PunkteZeichnen(DrawingSurface& surface, const Bildpuffer& image);
// Fills the marker square (Pixelmarke) of cell (x, y).
void Pixelmarke(DrawingSurface& surface, int x, int y, Colour colour);
// Gives pixel (x, y) the value `lit`, drawn as a press that toggles it would
// draw; a pixel that has the value already is left alone. A drag paints with it.
void Malen(DrawingSurface& surface, Bildpuffer& image, int x, int y, bool lit);

// The cells a straight drag from cell `from` to cell `to` passes through, in
// order, `from` left out: a fast drag leaves no gaps.
template <typename Visit>
void cellsOnTheWay(std::pair<int, int> from, std::pair<int, int> to, Visit visit) {
  auto [x, y] = from;
  const int dx = to.first > x ? to.first - x : x - to.first;
  const int dy = to.second > y ? to.second - y : y - to.second;
  const int stepX = to.first > x ? 1 : -1;
  const int stepY = to.second > y ? 1 : -1;
  int error = dx - dy;
  while (x != to.first || y != to.second) {
    const int twice = 2 * error;
    if (twice > -dy) {
      error -= dy;
      x += stepX;
    }
    if (twice < dx) {
      error += dx;
      y += stepY;
    }
    visit(x, y);
  }
}

// Earlier and later states for undo and redo, the oldest dropped beyond `depth`.
template <typename State>
class EditHistory {
 public:
  explicit EditHistory(std::size_t depth) : depth_(depth) {}

  // The state before a change; what could be redone is gone.
  void record(State before) {
    undo_.push_back(std::move(before));
    if (undo_.size() > depth_) undo_.pop_front();
    redo_.clear();
  }
  // The state to go back to, given the current one; none when there is nothing to undo.
  std::optional<State> undo(State current) { return step(undo_, redo_, std::move(current)); }
  std::optional<State> redo(State current) { return step(redo_, undo_, std::move(current)); }
  std::size_t undoSteps() const { return undo_.size(); }
  std::size_t redoSteps() const { return redo_.size(); }

 private:
  std::optional<State> step(std::deque<State>& from, std::deque<State>& to, State current) {
    if (from.empty()) return std::nullopt;
    State target = std::move(from.back());
    from.pop_back();
    to.push_back(std::move(current));
    if (to.size() > depth_) to.pop_front();
    return target;
  }

  std::size_t depth_;
  std::deque<State> undo_;
  std::deque<State> redo_;
};

}  // namespace dogs
