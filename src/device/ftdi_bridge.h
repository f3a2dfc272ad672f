#pragma once
// The bridge on libftdi1, one libftdi context per open. Handles are small
// non-zero numbers mapped to open contexts; 0 and unknown handles are refused.
// The reason for the last failure, in libftdi's words, is kept for lastError().

#include <map>
#include <memory>
#include <string>

#include "display/bridge.h"

struct ftdi_context;

namespace dogs {

class FtdiBridge : public Bridge {
 public:
  FtdiBridge();
  ~FtdiBridge() override;
  FtdiBridge(const FtdiBridge&) = delete;
  FtdiBridge& operator=(const FtdiBridge&) = delete;

  Status open(int index, DeviceHandle& handle) override;
  Status setBaudRate(DeviceHandle handle, std::uint32_t baud) override;
  Status setBitMode(DeviceHandle handle, PinMask mask, BitMode mode) override;
  Status write(DeviceHandle handle, Samples samples, std::uint32_t& written) override;
  Status close(DeviceHandle handle) override;
  std::string lastError() const override { return lastError_; }

 private:
  ftdi_context* find(DeviceHandle handle);
  Status fail(Status status, std::string reason);
  Status fail(Status status, ftdi_context* context, int code);

  std::map<DeviceHandle, ftdi_context*> open_;
  DeviceHandle lastHandle_ = 0;
  std::string lastError_;
};

}  // namespace dogs
