/*
 * Drives an FTDI chip through libftdi and translates its results into the bridge's status codes,
 * with the details going to stderr. A successful open stores a libftdi context in open_ under a
 * new number; the other calls look the context up by that handle through find and return
 * kInvalidHandle when it is not there. The map owns the raw contexts, so close or the destructor
 * must free each one.
 */
#include "display/ftdi_bridge.h"

#include <ftdi.h>

#include <climits>
#include <cstdio>

namespace dogs {
namespace {

void diagnose(const char* operation, const char* reason) {
  std::fprintf(stderr, "dogs102-usb: %s: %s\n", operation, reason);
}

// The error text is read from the context, so this must run before the context is freed.
void diagnose(const char* operation, ftdi_context* context, int code) {
  std::fprintf(stderr, "dogs102-usb: %s: %s (%d)\n", operation, ftdi_get_error_string(context),
               code);
}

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

ftdi_context* FtdiBridge::find(DeviceHandle handle, const char* operation) {
  const auto it = open_.find(handle);
  if (it != open_.end()) return it->second;
  diagnose(operation, handle == 0 ? "the bridge has not been opened"
                                  : "the bridge has been closed");
  return nullptr;
}

Status FtdiBridge::open(int index, DeviceHandle& handle) {
  // Owns the context until it is released into open_, so each early return frees it.
  Context context(ftdi_new());
  if (!context) {
    diagnose("open", "cannot initialise libftdi");
    return status::kDeviceNotOpened;
  }
  ftdi_device_list* devices = nullptr;
  // Vendor and product 0 make libftdi look for its default FTDI IDs. Finding none is not an error:
  // it returns 0 and leaves the list empty, which the check after the loop catches.
  const int found = ftdi_usb_find_all(context.get(), &devices, 0, 0);
  if (found < 0) {
    diagnose("open: listing USB devices", context.get(), found);
    return status::kDeviceNotFound;
  }
  ftdi_device_list* entry = devices;
  for (int i = 0; entry != nullptr && i < index; ++i) entry = entry->next;
  // A negative index would skip the loop and select the first device, so it is refused explicitly.
  if (index < 0 || entry == nullptr) {
    ftdi_list_free(&devices);
    diagnose("open", "no FTDI bridge found (is it plugged in? see lsusb)");
    return status::kDeviceNotFound;
  }
  const int opened = ftdi_usb_open_dev(context.get(), entry->dev);
  // Freed only after the open, since entry and its device reference belong to the list.
  ftdi_list_free(&devices);
  if (opened < 0) {
    // -4: no permission to open the device; -5: claimed by another program or open already.
    diagnose("open", context.get(), opened);
    return status::kDeviceNotOpened;
  }
  // Numbers count up and are not reused after a close, so an old handle cannot reach a device
  // opened later.
  handle = ++lastHandle_;
  open_[handle] = context.release();
  return status::kOk;
}

Status FtdiBridge::setBaudRate(DeviceHandle handle, std::uint32_t baud) {
  ftdi_context* context = find(handle, "set baud rate");
  if (context == nullptr) return status::kInvalidHandle;
  // libftdi takes an int, so a larger rate would turn negative in the cast.
  if (baud > INT_MAX) return status::kInvalidArgument;
  const int result = ftdi_set_baudrate(context, static_cast<int>(baud));
  if (result < 0) {
    diagnose("set baud rate", context, result);
    return status::kIoError;
  }
  return status::kOk;
}

Status FtdiBridge::setBitMode(DeviceHandle handle, std::uint8_t mask, std::uint8_t mode) {
  ftdi_context* context = find(handle, "set bit mode");
  if (context == nullptr) return status::kInvalidHandle;
  const int result = ftdi_set_bitmode(context, mask, mode);
  if (result < 0) {
    diagnose("set bit mode", context, result);
    return status::kIoError;
  }
  return status::kOk;
}

Status FtdiBridge::write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length,
                         std::uint32_t& written) {
  written = 0;
  ftdi_context* context = find(handle, "write");
  if (context == nullptr) return status::kInvalidHandle;
  if (length > INT_MAX) return status::kInvalidArgument;
  const int result = ftdi_write_data(context, data, static_cast<int>(length));
  // libftdi sends in chunks, so an error can follow a partial transfer; written stays 0 even then.
  if (result < 0) {
    diagnose("write", context, result);
    return status::kIoError;
  }
  written = static_cast<std::uint32_t>(result);
  return status::kOk;
}

Status FtdiBridge::close(DeviceHandle handle) {
  ftdi_context* context = find(handle, "close");
  if (context == nullptr) return status::kInvalidHandle;
  const int result = ftdi_usb_close(context);
  ftdi_free(context);
  // The handle is gone even when the close failed, so a second attempt gets kInvalidHandle. The
  // message below is fixed text because the context no longer exists.
  open_.erase(handle);
  if (result < 0) {
    diagnose("close", "the device could not be released");
    return status::kIoError;
  }
  return status::kOk;
}

}  // namespace dogs
