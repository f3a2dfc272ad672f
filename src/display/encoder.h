#pragma once
// Bit-bang encoder: one byte for the display becomes 24 port samples, three per
// bit, most significant bit first.

#include <cstdint>
#include <string>
#include <vector>

namespace dogs {

// Meaning of the bits of a port sample, one bit per bridge pin.
inline constexpr std::uint8_t kPinData = 0x01;        // D0: serial data
inline constexpr std::uint8_t kPinClock = 0x02;       // D1: serial clock
inline constexpr std::uint8_t kPinSelect = 0x04;      // D2: command (0) / display data (1)
inline constexpr std::uint8_t kPinChipSelect = 0x08;  // D3: chip select, active low, held low
inline constexpr std::uint8_t kPinsHeldHigh = 0xF0;   // D4-D7: held high

inline constexpr std::size_t kSamplesPerByte = 24;

class Encoder {
 public:
  // Leaves the byte as eight "0"/"1" characters, MSB first, in Bitfolge and returns it.
  const std::string& Binbyte(std::uint8_t value);
  // Appends the 24 samples of Bitfolge as a command byte.
  void Befehlsbyte();
  // Appends the 24 samples of Bitfolge as a display-data byte.
  void Datenbyte();
  void SendepufferLeeren() { Sendepuffer_.clear(); }

  // The last result of Binbyte.
  const std::string& Bitfolge() const { return Bitfolge_; }
  // The samples waiting for the next write.
  const std::vector<std::uint8_t>& Sendepuffer() const { return Sendepuffer_; }

 private:
  void appendBits(bool dataByte);

  std::string Bitfolge_;
  std::vector<std::uint8_t> Sendepuffer_;
};

}  // namespace dogs
