#pragma once
// Whole-page writes: clearing the display and sending a picture.

#include <bitset>
#include <cstdint>
#include <span>

#include "display/controller.h"
#include "display/link.h"

namespace dogs {

// A picture in display-memory order: byte page * 128 + column, bit 0 the top
// row of the page.
using PageImage = std::span<const std::uint8_t, kPageImageBytes>;

// Both write the columns of the link's mounting (see ColumnSpan): upside down,
// 102 bytes a page from RAM column 30 instead of 128 from column 0.

// Zeroes all eight pages. The transmit buffer is emptied only before the page
// loop and before each page's data, so the address writes carry what
// accumulated since. Homing the text cursor is the caller's part.
void LCDloeschen(DisplayLink& link);

// Sends the picture page by page: three 24-sample address writes and one
// 3072-sample data write per page.
void Bildschreiben(DisplayLink& link, PageImage image);

// The chosen pages of the picture in Bildschreiben's form, in ascending order;
// the other pages are not written.
void sendPages(DisplayLink& link, PageImage image, std::bitset<kPages> pages);

}  // namespace dogs
