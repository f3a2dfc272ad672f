#pragma once
// The controller's command table: what a command byte is. The controller model
// acts on it and the capture decoder names it, so both read every byte alike.

#include <cstdint>

namespace dogs {

// The values are those a decoded command reports (see capture_decoder.h).
enum class CommandKind {
  columnLow,        // value: the column address after it
  columnHigh,       // value: the column address after it
  resistorRatio,    // value 0-7
  powerControl,     // value 0-7
  startLine,        // value 0-63
  contrast,         // 0x81, value the argument's low six bits
  segDirection,     // value 1: reversed
  bias,             // value 1: 1/7
  allPixelsOn,      // value 1: on
  inverse,          // value 1: on
  displayOn,        // value 1: on
  page,             // value 0-8
  comDirection,     // value 1: mirrored
  reset,            // 0xE2
  noOperation,      // 0xE3
  advancedControl,  // 0xFA, value the argument
  otherTwoByte,     // 0xAD, 0xF8, 0xFB-0xFF: no visible effect; value the argument
  undefined,
};

// What a command byte is, by the controller's table.
constexpr CommandKind commandKind(std::uint8_t code) {
  if (code <= 0x0F) return CommandKind::columnLow;
  if (code <= 0x1F) return CommandKind::columnHigh;
  if (code <= 0x27) return CommandKind::resistorRatio;
  if (code <= 0x2F) return CommandKind::powerControl;
  if (code >= 0x40 && code <= 0x7F) return CommandKind::startLine;
  if (code >= 0xB0 && code <= 0xB8) return CommandKind::page;
  if (code >= 0xC0 && code <= 0xCF) return CommandKind::comDirection;
  // clang-format off
  switch (code) {
    case 0x81: return CommandKind::contrast;
    case 0xA0: case 0xA1: return CommandKind::segDirection;
    case 0xA2: case 0xA3: return CommandKind::bias;
    case 0xA4: case 0xA5: return CommandKind::allPixelsOn;
    case 0xA6: case 0xA7: return CommandKind::inverse;
    case 0xAE: case 0xAF: return CommandKind::displayOn;
    case 0xE2: return CommandKind::reset;
    case 0xE3: return CommandKind::noOperation;
    case 0xFA: return CommandKind::advancedControl;
    case 0xAD: case 0xF8: case 0xFB: case 0xFC: case 0xFD: case 0xFE: case 0xFF:
      return CommandKind::otherTwoByte;
    default: return CommandKind::undefined;
  }
  // clang-format on
}

// Whether the command takes the next command byte as its argument.
constexpr bool takesArgument(CommandKind kind) {
  return kind == CommandKind::contrast || kind == CommandKind::advancedControl ||
         kind == CommandKind::otherTwoByte;
}

}  // namespace dogs
