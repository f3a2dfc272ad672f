#pragma once
// The pixel editor: Bildpuffer shown as a 128 x 64 grid of 100-twip cells in the
// top-left of the window; a press toggles the pixel under the pointer. The
// editor keeps no state: Bildpuffer is the truth, the surface shows what was drawn.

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

}  // namespace dogs
