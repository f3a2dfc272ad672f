#pragma once
// The wire form for animations and streams: each frame is one bridge write
// holding only the pages that differ from the frame sent before it.
//
// Layout of the write, per changed page in ascending order (24 samples a byte,
// made by the encoder exactly as for every other byte):
//
//   byte            kind      meaning
//   0xB0 + page     command   page address (0-7)
//   0x10            command   column address, upper four bits: 0
//   0x00            command   column address, lower four bits: 0
//   128 bytes       data      columns 0-127 of the page, bit 0 the top row
//
// Mounted upside down, the address is column 30 (0x11, 0x0E) and each page
// carries the 102 visible columns 0-101 of the frame; only they are compared.
//
// After the 128th byte the controller's column counter stands past the page,
// so every page sent carries its own three address commands. The first frame
// after construction or forget() sends all eight pages (what the display shows
// is unknown); a frame equal to the last one sends nothing and makes no write.
// A full frame is 8 x 131 x 24 = 25,152 samples, as many as Bildschreiben, but
// in one write instead of 32.

#include <array>
#include <cstdint>

#include "display/link.h"
#include "display/transfer.h"

namespace dogs {

class FrameStream {
 public:
  explicit FrameStream(DisplayLink& link) : link_(link) {}

  // Sends what changed; returns how many pages went out (0: no write). Raises
  // BridgeError when the write fails; the frame then does not count as sent,
  // and the next one goes out whole, as after forget().
  int send(PageImage frame);
  // The next frame goes out whole.
  void forget() { known_ = false; }

 private:
  DisplayLink& link_;
  std::array<std::uint8_t, kPageImageBytes> last_{};
  bool known_ = false;
};

}  // namespace dogs
