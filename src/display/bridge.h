#pragma once
// The USB bridge's five operations. Every call returns a status that must be
// looked at: ok is success, anything else a failure.

#include <cstdint>
#include <span>
#include <string>

namespace dogs {

enum class [[nodiscard]] Status : std::uint32_t{
    ok = 0,
    invalidHandle = 1,
    deviceNotFound = 2,
    deviceNotOpened = 3,  // present but could not be opened (busy, access)
    ioError = 4,
    invalidArgument = 5,
};

using DeviceHandle = std::uint32_t;
using Samples = std::span<const std::uint8_t>;

// Which pins are outputs: bit n set makes pin Dn an output.
struct PinMask {
  std::uint8_t bits;
  constexpr explicit PinMask(std::uint8_t value) : bits(value) {}
  bool operator==(const PinMask&) const = default;
};

enum class BitMode : std::uint8_t {
  reset = 0x00,
  asyncBitbang = 0x01,  // the pins follow the written bytes, one per cycle
};

inline constexpr PinMask kAllPinsOutput{0xFF};
inline constexpr std::uint32_t kBaudRate = 38400;

class Bridge {
 public:
  virtual ~Bridge() = default;
  // Opens the bridge this object stands for (index 0 is the first one attached).
  virtual Status open(int index, DeviceHandle& handle) = 0;
  virtual Status setBaudRate(DeviceHandle handle, std::uint32_t baud) = 0;
  virtual Status setBitMode(DeviceHandle handle, PinMask mask, BitMode mode) = 0;
  virtual Status write(DeviceHandle handle, Samples samples, std::uint32_t& written) = 0;
  virtual Status close(DeviceHandle handle) = 0;
  // Why the last failing call failed, in the words of the library underneath;
  // empty where there is nothing to add to the status.
  virtual std::string lastError() const { return {}; }
};

}  // namespace dogs
