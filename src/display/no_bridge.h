#pragma once
// Stands in for the hardware in a build without libftdi (or where no bridge
// factory is given): nothing opens, and every call says there is no USB.

#include "display/bridge.h"

namespace dogs {

class NoBridge : public Bridge {
 public:
  Status open(int, DeviceHandle&) override { return Status::deviceNotFound; }
  Status setBaudRate(DeviceHandle, std::uint32_t) override { return Status::invalidHandle; }
  Status setBitMode(DeviceHandle, PinMask, BitMode) override { return Status::invalidHandle; }
  Status write(DeviceHandle, Samples, std::uint32_t& written) override {
    written = 0;
    return Status::invalidHandle;
  }
  Status close(DeviceHandle) override { return Status::invalidHandle; }
  BridgeReason lastError() const override { return BridgeProblem::noUsbSupport; }
};

}  // namespace dogs
