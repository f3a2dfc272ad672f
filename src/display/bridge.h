#pragma once
// The USB bridge's five operations. Every call returns a status: 0 is success,
// anything else a failure.

#include <cstdint>

namespace dogs {

using Status = std::uint32_t;
using DeviceHandle = std::uint32_t;

namespace status {
inline constexpr Status kOk = 0;
inline constexpr Status kInvalidHandle = 1;
inline constexpr Status kDeviceNotFound = 2;
inline constexpr Status kDeviceNotOpened = 3;  // present but could not be opened (busy, access)
inline constexpr Status kIoError = 4;
inline constexpr Status kInvalidArgument = 5;
}  // namespace status

// Asynchronous bit-bang: the pins follow the written bytes one per cycle.
inline constexpr std::uint8_t kBitModeAsyncBitbang = 0x01;
inline constexpr std::uint8_t kAllPinsOutput = 0xFF;
inline constexpr std::uint32_t kBaudRate = 38400;

class Bridge {
 public:
  virtual ~Bridge() = default;
  virtual Status open(int index, DeviceHandle& handle) = 0;
  virtual Status setBaudRate(DeviceHandle handle, std::uint32_t baud) = 0;
  virtual Status setBitMode(DeviceHandle handle, std::uint8_t mask, std::uint8_t mode) = 0;
  virtual Status write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length,
                       std::uint32_t& written) = 0;
  virtual Status close(DeviceHandle handle) = 0;
};

}  // namespace dogs
