#pragma once
// The bridge on libftdi1, one libftdi context per open. Handles are small
// non-zero numbers mapped to open contexts; 0 and unknown handles are refused.
// The reason for the last failure is kept for lastError(): for the usual
// refusals (no permission, in use, not there) what to do about them, with
// libftdi's own text and code.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "device/bridge_listing.h"
#include "display/bridge.h"

struct ftdi_context;

namespace dogs {

class FtdiBridge : public Bridge {
 public:
  // description: which bridge open() opens, in libftdi's description strings
  // (see device/description.h); empty for the first one attached (open's index
  // then counts among all attached FTDI bridges).
  explicit FtdiBridge(std::string description = {});
  ~FtdiBridge() override;
  FtdiBridge(const FtdiBridge&) = delete;
  FtdiBridge& operator=(const FtdiBridge&) = delete;

  Status open(int index, DeviceHandle& handle) override;
  Status setBaudRate(DeviceHandle handle, std::uint32_t baud) override;
  Status setBitMode(DeviceHandle handle, PinMask mask, BitMode mode) override;
  Status write(DeviceHandle handle, Samples samples, std::uint32_t& written) override;
  Status close(DeviceHandle handle) override;
  BridgeReason lastError() const override { return lastError_; }

 private:
  ftdi_context* find(DeviceHandle handle);
  Status fail(Status status, BridgeReason reason);
  Status fail(Status status, ftdi_context* context, int code);

  std::string description_;
  std::map<DeviceHandle, ftdi_context*> open_;
  DeviceHandle lastHandle_ = 0;
  BridgeReason lastError_;
};

// Every attached FTDI bridge that libftdi knows (ftdi_usb_find_all), in the
// order that the indexes count.
BridgeListing listFtdiBridges();

}  // namespace dogs
