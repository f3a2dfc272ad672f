/*
 * Draws the grid and keeps its markers in step with the image. Presses and drags both end in
 * Mausdruck, which toggles one bit and repaints that cell alone. PunkteZeichnen only adds red, so
 * it needs a blank grid; EditorEinblenden provides one but also clears the image, which must
 * therefore be filled afterwards.
 */
#include "image/editor.h"

#include <cmath>

namespace dogs {

void Pixelmarke(DrawingSurface& surface, int x, int y, Colour colour) {
  const int left = x * kCellTwips;
  const int top = y * kCellTwips;
  surface.fillRectangle(left + kMarkerInset, top + kMarkerInset, left + kCellTwips - kMarkerInset,
                        top + kCellTwips - kMarkerInset, colour);
}

void EditorEinblenden(DrawingSurface& surface, Bildpuffer& image) {
  // Blank first so that no marker of an earlier image survives the cleared buffer.
  surface.fillRectangle(0, 0, kEditorWidthTwips, kEditorHeightTwips, surface.backgroundColour());
  surface.rectangle(0, 0, kEditorWidthTwips, kEditorHeightTwips, kNearBlack);
  // Starts one cell in, since the frame already draws the outer edges.
  for (int x = kCellTwips; x < kEditorWidthTwips; x += kCellTwips)
    surface.line(x, 0, x, kEditorHeightTwips, kBlack);
  for (int y = kCellTwips; y < kEditorHeightTwips; y += kCellTwips)
    surface.line(0, y, kEditorWidthTwips, y, kBlack);
  image.clear();
}

void Mausdruck(DrawingSurface& surface, Bildpuffer& image, double x, double y) {
  // Written as a negated range so that NaN is refused too; the upper bounds are exclusive, so x =
  // 12799 still gives column 127.
  if (!(x >= 0 && y >= 0 && x < kEditorWidthTwips && y < kEditorHeightTwips)) return;
  const int column = static_cast<int>(std::floor(x / kCellTwips));
  const int row = static_cast<int>(std::floor(y / kCellTwips));
  // Erased before the toggle: a pixel that goes dark needs no further drawing.
  Pixelmarke(surface, column, row, surface.backgroundColour());
  image.toggle(column, row);
  if (image.lit(column, row)) Pixelmarke(surface, column, row, kRed);
}

void Malen(DrawingSurface& surface, Bildpuffer& image, int x, int y, bool lit) {
  if (!Bildpuffer::contains(x, y) || image.lit(x, y) == lit) return;
  // Aims at the cell's centre: x = 3 gives 350 twips, which Mausdruck floors back to column 3.
  Mausdruck(surface, image, x * kCellTwips + kCellTwips / 2.0, y * kCellTwips + kCellTwips / 2.0);
}

void PunkteZeichnen(DrawingSurface& surface, const Bildpuffer& image) {
  for (int y = 0; y < Bildpuffer::kHeight; ++y) {
    for (int x = 0; x < Bildpuffer::kWidth; ++x) {
      if (image.lit(x, y)) Pixelmarke(surface, x, y, kRed);
    }
  }
}

}  // namespace dogs
