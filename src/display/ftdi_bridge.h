#pragma once
// The bridge on libftdi1: the first FTDI bridge attached, one libftdi context per
// open. Handles are small non-zero numbers mapped to open contexts; 0 and
// unknown handles are refused. Each failure also writes libftdi's reason as one
// line to standard error.

#include <map>
#include <memory>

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
  Status setBitMode(DeviceHandle handle, std::uint8_t mask, std::uint8_t mode) override;
  Status write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length,
               std::uint32_t& written) override;
  Status close(DeviceHandle handle) override;

 private:
  ftdi_context* find(DeviceHandle handle, const char* operation);

  std::map<DeviceHandle, ftdi_context*> open_;
  DeviceHandle lastHandle_ = 0;
};

}  // namespace dogs
