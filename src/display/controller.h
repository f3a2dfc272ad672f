#pragma once
// Display controller commands: the start-up sequence and page/column addressing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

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
// The contrast that the start-up sequence sets: the argument after its 0x81.
inline constexpr int kStartupContrast = kStartupSequence[9];
static_assert(kStartupSequence[8] == 0x81);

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

// The RAM columns that the writes of a page cover (clearing, pictures, frames,
// text): normally all 128 columns of the picture from column 0, of which 0-101
// are visible; upside down only the 102 visible ones from column 30, so that
// nothing runs past the last RAM column (131), where the controller would
// overwrite one column again and again.
struct ColumnSpan {
  int first;  // RAM column of the picture's column 0
  int count;  // picture columns sent
};
inline constexpr ColumnSpan kNormalColumns{0, kColumns};
inline constexpr ColumnSpan kUpsideDownColumns{30, 102};
constexpr ColumnSpan columnSpan(Mounting mounting) {
  return mounting == Mounting::upsideDown ? kUpsideDownColumns : kNormalColumns;
}

// Settings beyond the start-up sequence.
enum class Setting {
  contrast,    // value 0-63
  upsideDown,  // the module mounted turned by 180 degrees
  upright,     // back to the start-up sequence's directions
  inverseOn,
  inverseOff,
  allOnOn,
  allOnOff,
  sleep,  // power save; the RAM keeps its content
  wake,
  scroll,  // value 0-63: the RAM row shown as the top row
};
inline constexpr int kMaxContrast = 63;
inline constexpr int kMaxScrollLine = 63;

// The bytes of each setting, sent as commands. A setting with a value adds it
// to its last byte.
struct SettingBytes {
  Setting setting;
  std::array<std::uint8_t, 2> bytes;
  std::size_t size;
};
inline constexpr std::array<SettingBytes, 10> kSettingTable = {{
    {Setting::contrast, {0x81, 0x00}, 2},    // electronic volume, then the value 0-63
    {Setting::upsideDown, {0xA0, 0xC8}, 2},  // SEG normal, COM mirrored: turned by 180 degrees
    {Setting::upright, {0xA1, 0xC0}, 2},     // SEG reversed, COM normal: as the start-up sets them
    {Setting::inverseOn, {0xA7, 0}, 1},      // lit and unlit swapped
    {Setting::inverseOff, {0xA6, 0}, 1},     // normal display
    {Setting::allOnOn, {0xA5, 0}, 1},        // all pixels on, RAM not shown
    {Setting::allOnOff, {0xA4, 0}, 1},       // show RAM
    {Setting::sleep, {0xAE, 0xA5}, 2},       // display off, then all pixels on: power save
    {Setting::wake, {0xA4, 0xAF}, 2},        // show RAM, then display on: out of power save
    {Setting::scroll, {0x40, 0}, 1},         // display start line, the line in the low six bits
}};

struct SettingValue {
  Setting setting = Setting::contrast;
  int value = 0;  // contrast and scroll only
};

// Sends the settings' bytes, in the order given, as one write; nothing for none.
void sendSettings(DisplayLink& link, std::span<const SettingValue> settings);

// Addresses the picture's column 0 of a page (RAM column 0, or 30 upside down)
// with three writes of one command each, the transmit buffer emptied before each.
void sendPageStart(DisplayLink& link, int page);

// Sends the start-up sequence as one batch.
void LCDinit(DisplayLink& link);
// The "Start" command: open, rate, bit-bang mode, start-up sequence.
void Start(DisplayLink& link);

}  // namespace dogs
