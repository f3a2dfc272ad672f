#pragma once
// A bridge that passes every call on to another, which can be exchanged
// underneath: the link keeps one bridge while what stands behind it changes
// (a capture that comes and goes), and a bridge that only watches the calls
// overrides what it watches.

#include "display/bridge.h"

namespace dogs {

class ForwardingBridge : public Bridge {
 public:
  explicit ForwardingBridge(Bridge* target) : target_(target) {}
  void retarget(Bridge* target) { target_ = target; }

  Status open(int index, DeviceHandle& handle) override { return target_->open(index, handle); }
  Status setBaudRate(DeviceHandle handle, std::uint32_t baud) override {
    return target_->setBaudRate(handle, baud);
  }
  Status setBitMode(DeviceHandle handle, PinMask mask, BitMode mode) override {
    return target_->setBitMode(handle, mask, mode);
  }
  Status write(DeviceHandle handle, Samples samples, std::uint32_t& written) override {
    return target_->write(handle, samples, written);
  }
  Status close(DeviceHandle handle) override { return target_->close(handle); }
  BridgeReason lastError() const override { return target_->lastError(); }

 private:
  Bridge* target_;
};

}  // namespace dogs
