/*
 * Stores one bit per pixel and translates coordinates to it: index finds the byte, mask the bit
 * inside it, and toggle and lit combine the two. Ranges are checked by assert alone, so callers
 * have to keep to them in builds with NDEBUG; contains is the test for that.
 */
#pragma once
// The 128 x 64 image in the display's page layout: byte = page * 128 + column,
// bit n of a byte is pixel row page * 8 + n (bit 0 the page's top row).

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace dogs {

class Bildpuffer {
 public:
  static constexpr int kWidth = 128;
  static constexpr int kHeight = 64;
  static constexpr std::size_t kSize = 1024;

  static constexpr bool contains(int x, int y) {
    return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
  }
  static constexpr std::size_t index(int x, int y) {
    assert(contains(x, y));
    // Pixel (5, 20) lies in page 2, so its byte is 5 + 128 * 2 = 261, and mask(20) gives bit 4,
    // 0x10.
    return static_cast<std::size_t>(x) +
           static_cast<std::size_t>(kWidth) * static_cast<std::size_t>(y / 8);
  }
  static constexpr std::uint8_t mask(int y) { return static_cast<std::uint8_t>(1U << (y % 8)); }

  void clear() { bytes_.fill(0); }
  void toggle(int x, int y) { bytes_[index(x, y)] ^= mask(y); }
  bool lit(int x, int y) const { return (bytes_[index(x, y)] & mask(y)) == mask(y); }

  std::uint8_t byteAt(int page, int column) const {
    assert(page >= 0 && page < kHeight / 8 && column >= 0 && column < kWidth);
    return bytes_[static_cast<std::size_t>(page) * kWidth + static_cast<std::size_t>(column)];
  }
  std::uint8_t& operator[](std::size_t i) {
    assert(i < kSize);
    return bytes_[i];
  }
  std::uint8_t operator[](std::size_t i) const {
    assert(i < kSize);
    return bytes_[i];
  }
  std::array<std::uint8_t, kSize>& bytes() { return bytes_; }
  const std::array<std::uint8_t, kSize>& bytes() const { return bytes_; }

 private:
  // The braces zero the array, so a new image is blank; loadImageFile relies on this for short
  // files.
  std::array<std::uint8_t, kSize> bytes_{};
};

}  // namespace dogs
