#include "display/controller_model.h"

#include "display/encoder.h"

namespace dogs {

void ControllerModel::feed(std::uint8_t sample) {
  const bool chipSelectHigh = (sample & kPinChipSelect) != 0;
  const bool clockHigh = (sample & kPinClock) != 0;
  if (chipSelectHigh && !chipSelectHigh_ && bits_ > 0) {
    ++oddities_.truncatedBytes;
  }
  if (chipSelectHigh) {
    bits_ = 0;
    shift_ = 0;
  } else if (clockHigh && !clockHigh_) {
    shift_ = static_cast<std::uint8_t>((shift_ << 1) | (sample & kPinData));
    if (++bits_ == 8) {
      byteReceived(shift_, (sample & kPinSelect) != 0);
      bits_ = 0;
      shift_ = 0;
    }
  }
  chipSelectHigh_ = chipSelectHigh;
  clockHigh_ = clockHigh;
}

void ControllerModel::byteReceived(std::uint8_t value, bool data) {
  if (data) {
    ++dataBytes_;
    if (pendingCommand_ != 0) ++oddities_.dataWhileArgumentPending;
    dataByte(value);
    return;
  }
  ++commandBytes_;
  if (pendingCommand_ != 0) {
    const std::uint8_t pending = pendingCommand_;
    pendingCommand_ = 0;
    argument(pending, value);
  } else {
    command(value);
  }
}

void ControllerModel::command(std::uint8_t value) {
  if (value <= 0x0F) {  // column address, lower four bits
    column_ = (column_ & 0xF0) | (value & 0x0F);
  } else if (value <= 0x1F) {  // column address, upper four bits
    column_ = ((value & 0x0F) << 4) | (column_ & 0x0F);
  } else if (value <= 0x27) {  // regulation resistor ratio
    resistorRatio_ = value & 0x07;
  } else if (value <= 0x2F) {  // power control
    powerControl_ = value & 0x07;
  } else if (value >= 0x40 && value <= 0x7F) {  // display start line
    startLine_ = value & 0x3F;
  } else if (value >= 0xB0 && value <= 0xB8) {  // page address
    page_ = value & 0x0F;
    pageAddressed_ = true;
  } else if ((value >= 0x30 && value <= 0x3F) || (value >= 0xB9 && value <= 0xBF)) {
    unmodelled(value);                          // undefined
  } else if (value >= 0xC0 && value <= 0xCF) {  // COM direction
    comReversed_ = (value & 0x08) != 0;
  } else {
    // One line a command pair, as in the controller's table.
    // clang-format off
    switch (value) {
      case 0xA0: case 0xA1: segReversed_ = value == 0xA1; break;
      case 0xA2: case 0xA3: bias17_ = value == 0xA3; break;
      case 0xA4: case 0xA5: allPixelsOn_ = value == 0xA5; break;
      case 0xA6: case 0xA7: inverse_ = value == 0xA7; break;
      case 0xAE: case 0xAF: displayOn_ = value == 0xAF; break;
      case 0xE2: systemReset(); break;
      // Two-byte commands: the next command byte is the argument.
      case 0x81: case 0xFA: pendingCommand_ = value; break;
      case 0xAD: case 0xF8: case 0xFB: case 0xFC: case 0xFD: case 0xFE: case 0xFF:
        pendingCommand_ = value;
        unmodelled(value);
        break;
      case 0xE3: break;  // no operation
      default: unmodelled(value); break;  // undefined: no operation
    }
    // clang-format on
  }
}

void ControllerModel::argument(std::uint8_t pending, std::uint8_t value) {
  if (pending == 0x81) {
    contrast_ = value & 0x3F;
  } else if (pending == 0xFA) {
    advancedControl_ = value;
  }
}

void ControllerModel::dataByte(std::uint8_t value) {
  if (!pageAddressed_) ++oddities_.dataBeforePageAddress;
  if (column_ >= kRamColumns) {
    ++oddities_.columnOutOfRange;
    return;
  }
  ram_[static_cast<std::size_t>(page_)][static_cast<std::size_t>(column_)] = value;
  if (column_ < kRamColumns - 1) {
    ++column_;
  } else if ((advancedControl_ & 0x02) != 0) {  // column wrap-around
    column_ = 0;
    if ((advancedControl_ & 0x01) != 0) page_ = (page_ + 1) % kRamPages;  // page wrap-around
  }
  // Without wrap-around the address stays at the last column.
}

void ControllerModel::unmodelled(std::uint8_t value) {
  if (unmodelledSeen_[value]) return;
  unmodelledSeen_[value] = true;
  unmodelled_.push_back(value);
}

void ControllerModel::systemReset() {
  startLine_ = 0;
  column_ = 0;
  page_ = 0;
  comReversed_ = false;
  contrast_ = kDefaultContrast;
  pendingCommand_ = 0;
}

bool ControllerModel::visiblePixel(int x, int y) const {
  if (!displayOn_) return false;
  if (allPixelsOn_) return true;
  const int column = segReversed_ ? x : kRamColumns - 1 - x;
  const int shown = comReversed_ ? kVisibleHeight - 1 - y : y;
  const int row = (shown + startLine_) % kVisibleHeight;
  const bool lit = (ram(row / 8, column) >> (row % 8) & 1) != 0;
  return lit != inverse_;
}

}  // namespace dogs
