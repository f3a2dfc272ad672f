#pragma once
// Passes every call to another bridge and writes each accepted write's samples
// to a file, one byte per sample: a raw 8-channel logic capture.
//
// The file is created, or emptied, when the bridge is made, and locked
// (flock) while the bridge holds it: a second capture into the same file, in
// another process, is refused instead of mixing its samples in. Every write to it
// is checked; the first one that fails is reported once through the failure
// handler and ends the capture, while the calls to the bridge underneath go on
// as before: a full disk costs the capture, never the display.
//
// Failures are values (the file and the error number); the front ends put
// them into the user's words.

#include <cerrno>
#include <functional>
#include <memory>
#include <string>

#include "display/bridge.h"

namespace dogs {

// A capture file that could not be written on: which one, and why.
struct CaptureFailure {
  std::string path;
  int error = 0;  // an errno value
  bool operator==(const CaptureFailure&) const = default;
};

class CaptureBridge : public Bridge {
 public:
  using FailureHandler = std::function<void(const CaptureFailure& failure)>;

  // Creates or empties the capture file and locks it; check ok() before use.
  CaptureBridge(std::unique_ptr<Bridge> inner, std::string path);
  ~CaptureBridge() override;
  CaptureBridge(const CaptureBridge&) = delete;
  CaptureBridge& operator=(const CaptureBridge&) = delete;

  // The file could be created; if not, openError() tells why (an errno value).
  bool ok() const { return openError_ == 0; }
  int openError() const { return openError_; }
  // The file is locked by another capture, which may still be writing it;
  // it was left untouched. (open without O_NONBLOCK and ftruncate never give
  // EWOULDBLOCK: only the lock does.)
  bool inUse() const { return openError_ == EWOULDBLOCK; }
  // False once a write to the file has failed: nothing more is captured.
  bool capturing() const { return fd_ >= 0; }
  // Gets the failure when the capture fails; without a handler it shows only
  // in capturing().
  void setFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }

  Status open(int index, DeviceHandle& handle) override { return inner_->open(index, handle); }
  Status setBaudRate(DeviceHandle handle, std::uint32_t baud) override {
    return inner_->setBaudRate(handle, baud);
  }
  Status setBitMode(DeviceHandle handle, PinMask mask, BitMode mode) override {
    return inner_->setBitMode(handle, mask, mode);
  }
  Status write(DeviceHandle handle, Samples samples, std::uint32_t& written) override;
  Status close(DeviceHandle handle) override { return inner_->close(handle); }
  BridgeReason lastError() const override { return inner_->lastError(); }

 private:
  // Ends the capture: closes the file and reports the error.
  void fail(int error);

  std::unique_ptr<Bridge> inner_;
  std::string path_;
  int fd_ = -1;
  int openError_ = 0;
  FailureHandler onFailure_;
};

}  // namespace dogs
