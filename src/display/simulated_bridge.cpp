#include "display/simulated_bridge.h"

namespace dogs {

Status SimulatedBridge::open(int index, DeviceHandle& handle) {
  if (index != 0) return status::kDeviceNotFound;
  if (open_) return status::kDeviceNotOpened;  // claimed by the earlier open
  open_ = true;
  handle_ = ++lastHandle_;
  baud_ = 9600;  // the chip's state after a reset on open
  mask_ = 0;
  mode_ = 0;
  handle = handle_;
  return status::kOk;
}

Status SimulatedBridge::setBaudRate(DeviceHandle handle, std::uint32_t baud) {
  if (!valid(handle)) return status::kInvalidHandle;
  if (baud == 0) return status::kInvalidArgument;
  baud_ = baud;
  return status::kOk;
}

Status SimulatedBridge::setBitMode(DeviceHandle handle, std::uint8_t mask, std::uint8_t mode) {
  if (!valid(handle)) return status::kInvalidHandle;
  mask_ = mask;
  mode_ = mode;
  return status::kOk;
}

Status SimulatedBridge::write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length,
                              std::uint32_t& written) {
  written = 0;
  if (!valid(handle)) return status::kInvalidHandle;
  written = length;
  if (mode_ == kBitModeAsyncBitbang && mask_ == kAllPinsOutput) {
    model_.feed(data, length);
    if (onDisplayChanged) onDisplayChanged();
  }
  return status::kOk;
}

Status SimulatedBridge::close(DeviceHandle handle) {
  if (!valid(handle)) return status::kInvalidHandle;
  open_ = false;
  handle_ = 0;
  return status::kOk;
}

}  // namespace dogs
