#include "display/capture_bridge.h"

namespace dogs {

CaptureBridge::CaptureBridge(std::unique_ptr<Bridge> inner, const std::string& path)
    : inner_(std::move(inner)), file_(std::fopen(path.c_str(), "wb")) {}

CaptureBridge::~CaptureBridge() {
  if (file_ != nullptr) std::fclose(file_);
}

Status CaptureBridge::write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length,
                            std::uint32_t& written) {
  const Status result = inner_->write(handle, data, length, written);
  if (result == status::kOk && file_ != nullptr) {
    std::fwrite(data, 1, length, file_);
    std::fflush(file_);  // complete even when a later failure ends the program
  }
  return result;
}

}  // namespace dogs
