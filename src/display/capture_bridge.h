#pragma once
// Passes every call to another bridge and appends each accepted write's samples
// to a file, one byte per sample: a raw 8-channel logic capture.

#include <cstdio>
#include <memory>
#include <string>

#include "display/bridge.h"

namespace dogs {

class CaptureBridge : public Bridge {
 public:
  // Starts a new capture file; check ok() before use.
  CaptureBridge(std::unique_ptr<Bridge> inner, const std::string& path);
  ~CaptureBridge() override;
  CaptureBridge(const CaptureBridge&) = delete;
  CaptureBridge& operator=(const CaptureBridge&) = delete;

  bool ok() const { return file_ != nullptr; }

  Status open(int index, DeviceHandle& handle) override { return inner_->open(index, handle); }
  Status setBaudRate(DeviceHandle handle, std::uint32_t baud) override {
    return inner_->setBaudRate(handle, baud);
  }
  Status setBitMode(DeviceHandle handle, PinMask mask, BitMode mode) override {
    return inner_->setBitMode(handle, mask, mode);
  }
  Status write(DeviceHandle handle, Samples samples, std::uint32_t& written) override;
  Status close(DeviceHandle handle) override { return inner_->close(handle); }
  std::string lastError() const override { return inner_->lastError(); }

 private:
  std::unique_ptr<Bridge> inner_;
  std::FILE* file_ = nullptr;
};

}  // namespace dogs
