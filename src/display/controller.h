#pragma once
// Display controller commands: the start-up sequence and page/column addressing.

#include <array>
#include <cstddef>
#include <cstdint>

#include "display/link.h"

namespace dogs {

// Start-up sequence, sent as command bytes in this order in one write.
inline constexpr std::array<std::uint8_t, 13> kStartupSequence = {
    0x40,        // display start line 0
    0xA1,        // SEG direction reversed: RAM columns 0-101 are the visible ones
    0xC0,        // COM direction normal: page 0 bit 0 is the top row
    0xA4,        // show RAM contents (all pixels on: off)
    0xA6,        // normal display, not inverted
    0xA2,        // bias 1/9
    0x2F,        // power control: booster, regulator and follower on
    0x27,        // regulation resistor ratio 7
    0x81, 0x10,  // electronic volume (contrast) 16
    0xFA, 0x90,  // advanced program control: temperature compensation, no wrap-around
    0xAF,        // display on
};

inline constexpr int kPages = 8;
inline constexpr int kColumns = 128;                  // columns addressed per page
inline constexpr std::size_t kPageImageBytes = 1024;  // eight pages of 128 columns

// Page address command for page p (0-7).
constexpr std::uint8_t pageAddress(int page) { return static_cast<std::uint8_t>(0xB0 + page); }
// Column address command, upper four bits.
constexpr std::uint8_t columnAddressHigh(int column) {
  return static_cast<std::uint8_t>(0x10 + (column >> 4));
}
// Column address command, lower four bits.
constexpr std::uint8_t columnAddressLow(int column) {
  return static_cast<std::uint8_t>(column & 0x0F);
}

// Addresses column 0 of a page with three writes of one command each, the
// transmit buffer emptied before each.
void sendPageStart(DisplayLink& link, int page);

// Sends the start-up sequence as one batch.
void LCDinit(DisplayLink& link);
// The "Start" command: open, rate, bit-bang mode, start-up sequence.
void Start(DisplayLink& link);

}  // namespace dogs
