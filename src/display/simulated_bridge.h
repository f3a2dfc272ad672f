#pragma once
// A bridge that behaves as one attached FT232R with the display on its pins:
// index 0 opens, a second open while open is refused (the device is claimed),
// unknown or stale handles are refused, and written samples reach the display
// model only in asynchronous bit-bang mode with all pins as outputs.

#include <functional>

#include "display/bridge.h"
#include "display/controller_model.h"

namespace dogs {

class SimulatedBridge : public Bridge {
 public:
  explicit SimulatedBridge(ControllerModel& model) : model_(model) {}

  Status open(int index, DeviceHandle& handle) override;
  Status setBaudRate(DeviceHandle handle, std::uint32_t baud) override;
  Status setBitMode(DeviceHandle handle, PinMask mask, BitMode mode) override;
  Status write(DeviceHandle handle, Samples samples, std::uint32_t& written) override;
  Status close(DeviceHandle handle) override;

  std::uint32_t baudRate() const { return baud_; }
  // Called after every write that reached the display.
  std::function<void()> onDisplayChanged;

 private:
  bool valid(DeviceHandle handle) const { return open_ && handle != 0 && handle == handle_; }

  ControllerModel& model_;
  bool open_ = false;
  DeviceHandle handle_ = 0;
  DeviceHandle lastHandle_ = 0;
  std::uint32_t baud_ = 9600;
  PinMask mask_{0};
  BitMode mode_ = BitMode::reset;
};

}  // namespace dogs
