#pragma once
// A converted picture: the 1024 bytes of display memory in the display's page
// layout (byte = page * 128 + column, bit n = row page * 8 + n, a set bit is a
// lit, dark pixel), and how long it is shown when it is one of several.
//
// The bytes are a plain array so that this part needs nothing from the rest of
// the program; Bildpuffer::bytes() has the same type.

#include <array>
#include <cstddef>
#include <cstdint>

namespace dogs::convert {

inline constexpr int kFrameWidth = 128;    // columns in display memory
inline constexpr int kFrameHeight = 64;    // rows, 8 pages of 8
inline constexpr int kVisibleWidth = 102;  // columns 0..101 are visible on the module
inline constexpr std::size_t kFrameSize = 1024;
inline constexpr int kDefaultDelayMs = 100;  // a frame's delay when the input gives none

using FrameBytes = std::array<std::uint8_t, kFrameSize>;

struct Frame {
  FrameBytes bytes{};
  int delayMs = kDefaultDelayMs;
  friend bool operator==(const Frame&, const Frame&) = default;
};

constexpr std::size_t byteIndex(int x, int y) {
  return static_cast<std::size_t>(x) +
         static_cast<std::size_t>(kFrameWidth) * static_cast<std::size_t>(y / 8);
}
constexpr std::uint8_t bitMask(int y) { return static_cast<std::uint8_t>(1U << (y % 8)); }

constexpr bool isLit(const FrameBytes& bytes, int x, int y) {
  return (bytes[byteIndex(x, y)] & bitMask(y)) != 0;
}
constexpr void setLit(FrameBytes& bytes, int x, int y, bool lit) {
  if (lit) {
    bytes[byteIndex(x, y)] = static_cast<std::uint8_t>(bytes[byteIndex(x, y)] | bitMask(y));
  } else {
    bytes[byteIndex(x, y)] = static_cast<std::uint8_t>(bytes[byteIndex(x, y)] & ~bitMask(y));
  }
}

}  // namespace dogs::convert
