/*
 * Rebuilds bytes from port samples and applies them to a simulated display RAM and register set.
 * Each sample passes through feed, which hands every eighth bit's byte to byteReceived; from there
 * it goes to the RAM, to a waiting command as its argument, or to the command switch. visiblePixel
 * works out the picture on demand from that state, so a changed direction or start line shows at
 * once without touching the RAM.
 */
#include "display/controller_model.h"

#include "display/command_table.h"
#include "display/encoder.h"

namespace dogs {

void ControllerModel::feed(std::uint8_t sample) {
  const bool chipSelectHigh = (sample & kPinChipSelect) != 0;
  const bool clockHigh = (sample & kPinClock) != 0;
  if (chipSelectHigh && !chipSelectHigh_ && bits_ > 0) {
    ++oddities_.truncatedBytes;
  }
  // A high chip select discards partial bits and ignores clock edges.
  if (chipSelectHigh) {
    bits_ = 0;
    shift_ = 0;
  } else if (clockHigh && !clockHigh_) {
    // The data pin is bit 0 of the sample, so the masked value drops straight into the freed low
    // bit.
    shift_ = static_cast<std::uint8_t>((shift_ << 1) | (sample & kPinData));
    if (++bits_ == 8) {
      byteReceived(shift_, (sample & kPinSelect) != 0);
      bits_ = 0;
      shift_ = 0;
    }
  }
  chipSelectHigh_ = chipSelectHigh;
  // Tracked even while chip select is high, so a clock already high when select falls is not taken
  // for a rising edge.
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
    // With an argument due, the byte never reaches command(): 0x10 after 0x81 sets contrast 16
    // instead of the column's upper bits.
    pendingCommand_ = 0;
    argument(pending, value);
  } else {
    command(value);
  }
}

void ControllerModel::command(std::uint8_t value) {
  const CommandKind kind = commandKind(value);
  // Two-byte commands: the next command byte is the argument.
  if (takesArgument(kind)) pendingCommand_ = value;
  const bool low = (value & 0x01) != 0;  // the second of a command pair
  // One line a command, as in the controller's table.
  // clang-format off
  switch (kind) {
    // Each half keeps the other's bits: 0x11 then 0x0E gives 0x10 | 0x0E = 30. The two halves can
    // address up to 255, beyond the RAM, which dataByte checks.
    case CommandKind::columnLow: column_ = (column_ & 0xF0) | (value & 0x0F); break;
    case CommandKind::columnHigh: column_ = ((value & 0x0F) << 4) | (column_ & 0x0F); break;
    case CommandKind::resistorRatio: resistorRatio_ = value & 0x07; break;
    case CommandKind::powerControl: powerControl_ = value & 0x07; break;
    case CommandKind::startLine: startLine_ = value & 0x3F; break;
    case CommandKind::page:
      // The table admits only 0xB0-0xB8 here, so the page stays within 0-8 and is a valid RAM
      // index.
      page_ = value & 0x0F;
      pageAddressed_ = true;
      break;
    case CommandKind::comDirection: comReversed_ = (value & 0x08) != 0; break;
    case CommandKind::segDirection: segReversed_ = low; break;
    case CommandKind::bias: bias17_ = low; break;
    case CommandKind::allPixelsOn: allPixelsOn_ = low; break;
    case CommandKind::inverse: inverse_ = low; break;
    case CommandKind::displayOn: displayOn_ = low; break;
    case CommandKind::reset: systemReset(); break;
    case CommandKind::contrast:
    case CommandKind::advancedControl:  // their argument acts
    case CommandKind::noOperation: break;
    case CommandKind::otherTwoByte:
    case CommandKind::undefined: unmodelled(value); break;  // no effect modelled
  }
  // clang-format on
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
    // Column 131 was just written. With both wrap bits set, the next byte goes to column 0 of the
    // following page, and page 8 is followed by page 0.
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
  // The order matters: display off wins over all pixels on, which is why power save is dark, and
  // all pixels on ignores inversion.
  if (!displayOn_) return false;
  if (allPixelsOn_) return true;
  // Unreversed, x 0-101 reads columns 131 down to 30, which is why upside-down writes start at
  // column 30.
  const int column = segReversed_ ? x : kRamColumns - 1 - x;
  const int shown = comReversed_ ? kVisibleHeight - 1 - y : y;
  const int row = (shown + startLine_) % kVisibleHeight;
  const bool lit = (ram(row / 8, column) >> (row % 8) & 1) != 0;
  return lit != inverse_;
}

}  // namespace dogs
