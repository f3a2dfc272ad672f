#pragma once
// A status screen as a picture for the module: each widget drawn at its
// character cells (5 x 8 pixels, 20 x 8 cells on the 102 x 64 display) into
// the display's page layout, as the frame stream sends it.

#include <array>
#include <cstdint>

#include "server/protocol.h"

namespace dogs::server {

using PageFrame = std::array<std::uint8_t, 1024>;  // 8 pages of 128 columns, bit 0 the top

// The picture of `screen` (nothing: blank) `ticks` eighths of a second into
// the server's life (scrollers move by it).
PageFrame renderScreen(const Screen* screen, const Grid& grid, std::uint64_t ticks);

}  // namespace dogs::server
