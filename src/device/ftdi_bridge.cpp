#include "device/ftdi_bridge.h"

#include <ftdi.h>

#include <climits>

namespace dogs {
namespace {

struct ContextDeleter {
  void operator()(ftdi_context* context) const { ftdi_free(context); }
};
using Context = std::unique_ptr<ftdi_context, ContextDeleter>;

}  // namespace

FtdiBridge::FtdiBridge() = default;

FtdiBridge::~FtdiBridge() {
  // The program ends without closing the bridge; release the contexts all the same.
  for (auto& [handle, context] : open_) ftdi_free(context);
}

Status FtdiBridge::fail(Status status, std::string reason) {
  lastError_ = std::move(reason);
  return status;
}

Status FtdiBridge::fail(Status status, ftdi_context* context, int code) {
  return fail(status, std::string(ftdi_get_error_string(context)) + " (" + std::to_string(code) + ")");
}

ftdi_context* FtdiBridge::find(DeviceHandle handle) {
  const auto it = open_.find(handle);
  if (it != open_.end()) return it->second;
  lastError_ = handle == 0 ? "the bridge has not been opened" : "the bridge has been closed";
  return nullptr;
}

Status FtdiBridge::open(int index, DeviceHandle& handle) {
  Context context(ftdi_new());
  if (!context) return fail(Status::deviceNotOpened, "cannot initialise libftdi");
  ftdi_device_list* devices = nullptr;
  const int found = ftdi_usb_find_all(context.get(), &devices, 0, 0);
  if (found < 0) return fail(Status::deviceNotFound, context.get(), found);
  ftdi_device_list* entry = devices;
  for (int i = 0; entry != nullptr && i < index; ++i) entry = entry->next;
  if (index < 0 || entry == nullptr) {
    ftdi_list_free(&devices);
    return fail(Status::deviceNotFound, "no FTDI bridge found (is it plugged in? see lsusb)");
  }
  const int opened = ftdi_usb_open_dev(context.get(), entry->dev);
  ftdi_list_free(&devices);
  // -4: no permission to open the device; -5: claimed by another program or open already.
  if (opened < 0) return fail(Status::deviceNotOpened, context.get(), opened);
  handle = ++lastHandle_;
  open_[handle] = context.release();
  return Status::ok;
}

Status FtdiBridge::setBaudRate(DeviceHandle handle, std::uint32_t baud) {
  ftdi_context* context = find(handle);
  if (context == nullptr) return Status::invalidHandle;
  if (baud > INT_MAX) return fail(Status::invalidArgument, "baud rate out of range");
  const int result = ftdi_set_baudrate(context, static_cast<int>(baud));
  if (result < 0) return fail(Status::ioError, context, result);
  return Status::ok;
}

Status FtdiBridge::setBitMode(DeviceHandle handle, PinMask mask, BitMode mode) {
  ftdi_context* context = find(handle);
  if (context == nullptr) return Status::invalidHandle;
  const int result = ftdi_set_bitmode(context, mask.bits, static_cast<unsigned char>(mode));
  if (result < 0) return fail(Status::ioError, context, result);
  return Status::ok;
}

Status FtdiBridge::write(DeviceHandle handle, Samples samples, std::uint32_t& written) {
  written = 0;
  ftdi_context* context = find(handle);
  if (context == nullptr) return Status::invalidHandle;
  if (samples.size() > INT_MAX) return fail(Status::invalidArgument, "write too long");
  const int result = ftdi_write_data(context, samples.data(), static_cast<int>(samples.size()));
  if (result < 0) return fail(Status::ioError, context, result);
  written = static_cast<std::uint32_t>(result);
  return Status::ok;
}

Status FtdiBridge::close(DeviceHandle handle) {
  ftdi_context* context = find(handle);
  if (context == nullptr) return Status::invalidHandle;
  const int result = ftdi_usb_close(context);
  ftdi_free(context);
  open_.erase(handle);
  if (result < 0) return fail(Status::ioError, "the device could not be released");
  return Status::ok;
}

}  // namespace dogs
