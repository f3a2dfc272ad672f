#include "display/encoder.h"

namespace dogs {

const std::string& Encoder::Binbyte(std::uint8_t value) {
  Bitfolge_.clear();
  for (int n = 7; n >= 0; --n) {
    const unsigned bit = 1U << n;
    Bitfolge_.push_back((value & bit) == bit ? '1' : '0');
  }
  return Bitfolge_;
}

void Encoder::Befehlsbyte() { appendBits(false); }

void Encoder::Datenbyte() { appendBits(true); }

void Encoder::appendBits(bool dataByte) {
  for (std::size_t i = 0; i < 8; ++i) {
    // A missing character (before the first Binbyte) counts as 0.
    std::uint8_t sample = kPinsHeldHigh;
    if (i < Bitfolge_.size() && Bitfolge_[i] == '1') sample |= kPinData;
    // Data select is high only during the last bit of a data byte.
    if (dataByte && i == 7) sample |= kPinSelect;
    const auto clocked = static_cast<std::uint8_t>(sample | kPinClock);
    Sendepuffer_.insert(Sendepuffer_.end(), {sample, clocked, sample});
  }
}

}  // namespace dogs
