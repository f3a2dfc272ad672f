/*
 * Plays the attached device in memory. The calls after open check its handle before changing any
 * state. Since open puts the mode back to reset, samples arrive at model_ only once setBitMode has
 * been called again.
 */
#include "display/simulated_bridge.h"

namespace dogs {

Status SimulatedBridge::open(int index, DeviceHandle& handle) {
  if (index != 0) return Status::deviceNotFound;
  if (open_) return Status::deviceNotOpened;  // claimed by the earlier open
  open_ = true;
  // Counts on across closes: the first open gives 1, the next 2, so handle 1 stays refused after
  // reopening.
  handle_ = ++lastHandle_;
  baud_ = 9600;  // the chip's state after a reset on open
  mask_ = PinMask{0};
  mode_ = BitMode::reset;
  handle = handle_;
  return Status::ok;
}

Status SimulatedBridge::setBaudRate(DeviceHandle handle, std::uint32_t baud) {
  if (!valid(handle)) return Status::invalidHandle;
  if (baud == 0) return Status::invalidArgument;
  baud_ = baud;
  return Status::ok;
}

Status SimulatedBridge::setBitMode(DeviceHandle handle, PinMask mask, BitMode mode) {
  if (!valid(handle)) return Status::invalidHandle;
  mask_ = mask;
  mode_ = mode;
  return Status::ok;
}

Status SimulatedBridge::write(DeviceHandle handle, Samples samples, std::uint32_t& written) {
  written = 0;
  if (!valid(handle)) return Status::invalidHandle;
  // Reports all samples as written, even when the mode or mask keeps them from the model.
  written = static_cast<std::uint32_t>(samples.size());
  if (mode_ == BitMode::asyncBitbang && mask_ == kAllPinsOutput) {
    model_.feed(samples);
    if (onDisplayChanged) onDisplayChanged();
  }
  return Status::ok;
}

Status SimulatedBridge::close(DeviceHandle handle) {
  if (!valid(handle)) return Status::invalidHandle;
  open_ = false;
  handle_ = 0;
  return Status::ok;
}

}  // namespace dogs
