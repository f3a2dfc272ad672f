#pragma once
// A status screen as a picture for the module: each widget drawn at its
// character cells into the display's page layout, as the frame stream sends
// it. The cell is the font's: 5 x 8 pixels with `fixed` (20 x 8 cells on the
// 102 x 64 display), 6 x 10 with `fixed` at size 10 (17 x 6).

#include <cstdint>

#include "server/protocol.h"
#include "typeset/font.h"
#include "typeset/layout.h"

namespace dogs::server {

using typeset::PageFrame;  // 8 pages of 128 columns, bit 0 the top

// The grid of cells a font gives the display: its widest printable ASCII
// advance by its line height, as many as fit whole.
Grid gridFor(const typeset::Font& font);

// The server's default font: `fixed` in its 5 x 8 size. Throws
// typeset::FontError when it is not installed.
const typeset::Font& defaultFont();

// The picture of `screen` (nothing: blank) `ticks` eighths of a second into
// the server's life (scrollers move by it); text in `font`, one character a cell.
PageFrame renderScreen(const Screen* screen, const Grid& grid, const typeset::Font& font,
                       std::uint64_t ticks);
// The same in the default font.
PageFrame renderScreen(const Screen* screen, const Grid& grid, std::uint64_t ticks);

}  // namespace dogs::server
