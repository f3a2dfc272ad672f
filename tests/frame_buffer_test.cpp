// The frame buffer's page layout.
#include <gtest/gtest.h>

#include "image/frame_buffer.h"

namespace dogs {
namespace {

// Toggles pixels in a page layout of eight rows per 128-byte page and compares the whole buffer
// each time: (5, 9) lies in page 1, so byte 128 + 5 = 133, bit 9 % 8 = 1, mask 0x02.
TEST(FrameBuffer, PixelsMapToPageBytesAndBits) {
  struct Case {
    int x, y;
    std::size_t index;
    std::uint8_t mask;
  };
  for (const Case c : {Case{0, 0, 0, 0x01}, Case{127, 63, 1023, 0x80}, Case{5, 9, 133, 0x02},
                       Case{2, 9, 130, 0x02}}) {
    Bildpuffer image;
    image.toggle(c.x, c.y);
    EXPECT_TRUE(image.lit(c.x, c.y));
    for (std::size_t i = 0; i < Bildpuffer::kSize; ++i)
      EXPECT_EQ(image[i], i == c.index ? c.mask : 0) << c.x << "," << c.y << " byte " << i;
    image.toggle(c.x, c.y);
    EXPECT_FALSE(image.lit(c.x, c.y));
    EXPECT_EQ(image[c.index], 0);
  }
  Bildpuffer image;
  // A non-zero fill first, so that the zeros afterwards can only come from clear().
  image.bytes().fill(0x5A);
  image.clear();
  for (const auto b : image.bytes()) EXPECT_EQ(b, 0);
}

}  // namespace
}  // namespace dogs
