#pragma once
// A model of the display controller as seen from its serial pins. It is fed the
// port samples themselves, so what it shows proves the encoding on the wire.
//
// Pins: D0 serial data, D1 clock, D2 command/data select, D3 chip select (active
// low). Bits are latched on the clock's rising edge, MSB first; the select line
// is read with the eighth bit. A chip-select rise drops a partly received byte.
//
// Two-byte commands take the next command byte as their argument. A data byte
// that arrives while an argument is pending is written to RAM as usual, the
// command keeps waiting, and the event is counted as an oddity.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace dogs {

class ControllerModel {
 public:
  static constexpr int kRamColumns = 132;
  static constexpr int kRamPages = 9;  // pages 0-7 and the one-row icon page 8
  static constexpr int kVisibleWidth = 102;
  static constexpr int kVisibleHeight = 64;
  static constexpr int kDefaultContrast = 32;
  static constexpr std::uint8_t kDefaultAdvancedControl = 0x90;

  // Protocol events that a correct sender never causes.
  struct Oddities {
    std::uint64_t truncatedBytes = 0;            // chip select rose inside a byte
    std::uint64_t dataBeforePageAddress = 0;     // data with no page address since reset
    std::uint64_t dataWhileArgumentPending = 0;  // data where a command argument was due
    std::uint64_t columnOutOfRange = 0;          // data at a column address past 131
    std::uint64_t total() const {
      return truncatedBytes + dataBeforePageAddress + dataWhileArgumentPending + columnOutOfRange;
    }
  };

  void feed(std::uint8_t sample);
  void feed(std::span<const std::uint8_t> samples) {
    for (const std::uint8_t sample : samples) feed(sample);
  }

  // The picture on the glass: x 0-101 left to right, y 0-63 top to bottom.
  bool visiblePixel(int x, int y) const;
  std::uint8_t ram(int page, int column) const {
    return ram_[static_cast<std::size_t>(page)][static_cast<std::size_t>(column)];
  }

  // Power save: display off, then all pixels on. The glass shows nothing.
  bool powerSave() const { return !displayOn_ && allPixelsOn_; }
  // Command bytes the model does not act on beyond taking their argument (the
  // further two-byte commands, undefined bytes), each once, in the order first
  // received. 0xE3, the documented no-operation, is not among them.
  const std::vector<std::uint8_t>& unmodelledCommands() const { return unmodelled_; }

  bool displayOn() const { return displayOn_; }
  bool segReversed() const { return segReversed_; }
  bool comReversed() const { return comReversed_; }
  bool allPixelsOn() const { return allPixelsOn_; }
  bool inverse() const { return inverse_; }
  bool bias17() const { return bias17_; }
  int startLine() const { return startLine_; }
  int contrast() const { return contrast_; }
  int powerControl() const { return powerControl_; }
  int resistorRatio() const { return resistorRatio_; }
  std::uint8_t advancedControl() const { return advancedControl_; }
  int page() const { return page_; }
  int column() const { return column_; }
  const Oddities& oddities() const { return oddities_; }
  std::uint64_t commandBytes() const { return commandBytes_; }
  std::uint64_t dataBytes() const { return dataBytes_; }

 private:
  void byteReceived(std::uint8_t value, bool data);
  void command(std::uint8_t value);
  void argument(std::uint8_t pending, std::uint8_t value);
  void dataByte(std::uint8_t value);
  void systemReset();
  void unmodelled(std::uint8_t value);

  // Serial receiver.
  bool clockHigh_ = false;
  bool chipSelectHigh_ = false;
  int bits_ = 0;
  std::uint8_t shift_ = 0;
  std::uint8_t pendingCommand_ = 0;  // 0: no argument due

  // Controller state.
  std::array<std::array<std::uint8_t, kRamColumns>, kRamPages> ram_{};
  int page_ = 0;
  int column_ = 0;
  bool pageAddressed_ = false;
  int startLine_ = 0;
  int contrast_ = kDefaultContrast;
  int powerControl_ = 0;
  int resistorRatio_ = 0;
  std::uint8_t advancedControl_ = kDefaultAdvancedControl;
  bool displayOn_ = false;
  bool segReversed_ = false;
  bool comReversed_ = false;
  bool allPixelsOn_ = false;
  bool inverse_ = false;
  bool bias17_ = false;

  std::array<bool, 256> unmodelledSeen_{};
  std::vector<std::uint8_t> unmodelled_;
  Oddities oddities_;
  std::uint64_t commandBytes_ = 0;
  std::uint64_t dataBytes_ = 0;
};

}  // namespace dogs
