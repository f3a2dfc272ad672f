#include "display/capture_bridge.h"

namespace dogs {

CaptureBridge::CaptureBridge(std::unique_ptr<Bridge> inner, const std::string& path)
    : inner_(std::move(inner)), file_(std::fopen(path.c_str(), "wb")) {}

CaptureBridge::~CaptureBridge() {
  if (file_ != nullptr) std::fclose(file_);
}

Status CaptureBridge::write(DeviceHandle handle, Samples samples, std::uint32_t& written) {
  const Status result = inner_->write(handle, samples, written);
  if (result == Status::ok && file_ != nullptr) {
    std::fwrite(samples.data(), 1, samples.size(), file_);
    std::fflush(file_);  // complete even when a later failure ends the program
  }
  return result;
}

}  // namespace dogs
