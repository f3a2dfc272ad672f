#pragma once
// The window's drawing surface as the core sees it. Coordinates are twips
// (1/1440 inch) from the top-left corner of the client area.

#include <cstdint>

namespace dogs {

// 24-bit colour with red in the low byte: 0x00BBGGRR.
using Colour = std::uint32_t;

inline constexpr Colour kBlack = 0;
inline constexpr Colour kNearBlack = 1;  // a red of value 1: the editor frame
inline constexpr Colour kRed = 255;

class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;
  virtual void line(int x1, int y1, int x2, int y2, Colour colour) = 0;
  virtual void rectangle(int x1, int y1, int x2, int y2, Colour colour) = 0;
  virtual void fillRectangle(int x1, int y1, int x2, int y2, Colour colour) = 0;
  // Erases everything drawn; the controls stay.
  virtual void clear() = 0;
  virtual Colour backgroundColour() const = 0;
};

}  // namespace dogs
