#pragma once
// Whole-page writes: clearing the display and sending the frame buffer.

#include "display/link.h"
#include "image/frame_buffer.h"
#include "text/cursor.h"

namespace dogs {

// Zeroes all eight pages and returns the text cursor home. The transmit buffer
// is emptied only before the page loop and before each page's data, so the
// address writes carry what accumulated since.
void LCDloeschen(DisplayLink& link, Textcursor& cursor);

// Sends the frame buffer page by page: three 24-sample address writes and one
// 3072-sample data write per page.
void Bildschreiben(DisplayLink& link, const Bildpuffer& image);

}  // namespace dogs
