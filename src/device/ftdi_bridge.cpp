/*
 * Opens, configures, writes to and closes FTDI bridges through libftdi, and lists the attached
 * ones. A successful open stores its libftdi context in open_ under a new handle; the later calls
 * fetch it from there through find, until close frees it. Failures return a Status and leave the
 * reason in lastError_. Where libftdi's code hides why a device would not open, the device is
 * opened again through libusb to learn the cause. Listing uses a context of its own and needs no
 * open bridge.
 */
#include "device/ftdi_bridge.h"

#include <ftdi.h>
#include <libusb.h>

#include <climits>
#include <cstdio>

#include "device/description.h"

namespace dogs {
namespace {

// Frees the context on each early return; open releases it from this owner once it is stored under
// a handle.
struct ContextDeleter {
  void operator()(ftdi_context* context) const { ftdi_free(context); }
};
using Context = std::unique_ptr<ftdi_context, ContextDeleter>;

// libftdi's text and code, passed on as they come.
std::string libftdiSays(ftdi_context* context, int code) {
  // The text belongs to the context, so it is copied here, while the context still exists.
  return std::string(ftdi_get_error_string(context)) + " (" + std::to_string(code) + ")";
}

// libftdi reports every failed libusb_open as -4 and drops libusb's reason;
// opening the device once more here recovers it.
struct Refusal {
  // Success also stands for "no refusal found", which keeps the search in probeCandidates going.
  int code = LIBUSB_SUCCESS;
  std::string where;  // the device, as d:BUS/ADDR
};

// Only the result code matters, so a device that does open is closed again at once. Bus 1, address
// 9 is named d:001/009.
Refusal probeOpen(libusb_device* device) {
  libusb_device_handle* handle = nullptr;
  const int result = libusb_open(device, &handle);
  if (result == 0) libusb_close(handle);
  char where[32];
  std::snprintf(where, sizeof(where), "d:%03u/%03u", unsigned{libusb_get_bus_number(device)},
                unsigned{libusb_get_device_address(device)});
  return {result, where};
}

// Why libusb could not open the device, in terms of what to do about it.
BridgeReason openRefusal(int libusbCode, std::string library, std::string device) {
  // Stays in place for codes without a problem of their own, which add libusb's text as detail.
  BridgeProblem problem = BridgeProblem::notOpenable;
  std::string detail;
  switch (libusbCode) {
    case LIBUSB_ERROR_ACCESS:
      problem = BridgeProblem::noPermission;
      break;
    case LIBUSB_ERROR_BUSY:
      problem = BridgeProblem::inUse;
      break;
    case LIBUSB_ERROR_NO_DEVICE:
      problem = BridgeProblem::gone;
      break;
    // The device opened this time, or no candidate refused: there is no cause to add.
    case LIBUSB_SUCCESS:
      break;
    default:
      detail = libusb_strerror(libusbCode);
      break;
  }
  return {problem, std::move(library), std::move(detail), std::move(device)};
}

// The first device that a description names and that libusb refuses to open:
// the one libftdi stumbled over, since it opens the candidates in list order.
Refusal probeCandidates(libusb_context* usb, const DeviceDescription& wanted) {
  libusb_device** devices = nullptr;
  if (libusb_get_device_list(usb, &devices) < 0) return {};
  Refusal result;
  // The list ends with a null pointer. The search stops at the first refusal, so a later one
  // cannot replace it.
  for (libusb_device** device = devices; *device != nullptr && result.code == LIBUSB_SUCCESS;
       ++device) {
    bool candidate = false;
    if (wanted.kind == DeviceDescription::Kind::busAddress) {
      candidate = libusb_get_bus_number(*device) == wanted.bus &&
                  libusb_get_device_address(*device) == wanted.address;
    } else {
      // Index and serial are not compared: each device with the wanted ids counts, because libftdi
      // may have failed on any of them. One whose descriptor cannot be read is passed over.
      libusb_device_descriptor descriptor{};
      candidate = libusb_get_device_descriptor(*device, &descriptor) == 0 &&
                  descriptor.idVendor == wanted.vendor && descriptor.idProduct == wanted.product;
    }
    if (candidate) result = probeOpen(*device);
  }
  // The 1 also drops the list's references to the devices; the result holds only copied values.
  libusb_free_device_list(devices, 1);
  return result;
}

// The reason for a failed open, from libftdi's code (ftdi_usb_open_dev and
// ftdi_usb_open_string share them). probe recovers libusb's reason for -4 and
// which device refused: with s: or i:, libftdi gives up at the first bridge
// with the same ids that it cannot open, which need not be the one wanted.
template <typename Probe>
BridgeReason openFailure(ftdi_context* context, int code, BridgeReason notFound, Probe probe) {
  std::string library = libftdiSays(context, code);
  switch (code) {
    // Nothing matched. Only the caller knows what was looked for, so it supplies the reason and
    // just libftdi's text is added.
    case -3:
      notFound.library = std::move(library);
      return notFound;
    // The probe runs for this code alone, since it opens devices again.
    case -4: {
      const Refusal refusal = probe();
      return openRefusal(refusal.code, std::move(library), refusal.where);
    }
    case -5:
      return {BridgeProblem::inUse, std::move(library)};
    case -8:
      return {BridgeProblem::noPermission, std::move(library)};
    default:
      return {BridgeProblem::notOpenable, std::move(library)};
  }
}

}  // namespace

FtdiBridge::FtdiBridge(std::string description) : description_(std::move(description)) {}

FtdiBridge::~FtdiBridge() {
  // The program ends without closing the bridge; release the contexts all the same.
  for (auto& [handle, context] : open_) ftdi_free(context);
}

Status FtdiBridge::fail(Status status, BridgeReason reason) {
  lastError_ = std::move(reason);
  return status;
}

// Needs a live context, as the message is read from it.
Status FtdiBridge::fail(Status status, ftdi_context* context, int code) {
  return fail(status, libftdiSays(context, code));
}

// Sets lastError_ when it returns null, so callers only have to return invalidHandle. Handle 0 is
// reported as never opened, any other unknown one as closed.
ftdi_context* FtdiBridge::find(DeviceHandle handle) {
  const auto it = open_.find(handle);
  if (it != open_.end()) return it->second;
  lastError_ = handle == 0 ? BridgeProblem::notOpened : BridgeProblem::closed;
  return nullptr;
}

Status FtdiBridge::open(int index, DeviceHandle& handle) {
  Context context(ftdi_new());
  if (!context) return fail(Status::deviceNotOpened, BridgeProblem::noLibrary);
  // A description decides alone; index is then ignored.
  if (!description_.empty()) {
    // Checked by the front end already; a bad string here is a program error.
    const auto wanted = parseDeviceDescription(description_);
    if (!wanted) {
      return fail(Status::invalidArgument, {BridgeProblem::notADescription, {}, description_});
    }
    const int opened = ftdi_usb_open_string(context.get(), wanted->forLibftdi().c_str());
    if (opened < 0) {
      // Only -3 means that no device matched; the other codes mean that opening failed.
      const Status status = opened == -3 ? Status::deviceNotFound : Status::deviceNotOpened;
      return fail(status, openFailure(context.get(), opened,
                                      {BridgeProblem::noMatch, {}, wanted->forLibftdi()},
                                      [&] { return probeCandidates(context->usb_ctx, *wanted); }));
    }
  } else {
    ftdi_device_list* devices = nullptr;
    // With 0 for both ids libftdi looks for its own default vendor and product ids.
    const int found = ftdi_usb_find_all(context.get(), &devices, 0, 0);
    if (found < 0) return fail(Status::deviceNotFound, context.get(), found);
    ftdi_device_list* entry = devices;
    // Stops early at the end of the list: index 2 with two bridges leaves entry null. A negative
    // index takes no step and is refused below.
    for (int i = 0; entry != nullptr && i < index; ++i) entry = entry->next;
    if (index < 0 || entry == nullptr) {
      ftdi_list_free(&devices);
      return fail(Status::deviceNotFound, BridgeProblem::notFound);
    }
    // entry->dev belongs to the list, so the list is freed only after the open and, on failure,
    // after the probe.
    const int opened = ftdi_usb_open_dev(context.get(), entry->dev);
    if (opened < 0) {
      lastError_ = openFailure(context.get(), opened, BridgeProblem::noneFound,
                               [&] { return probeOpen(entry->dev); });
      ftdi_list_free(&devices);
      return Status::deviceNotOpened;
    }
    ftdi_list_free(&devices);
  }
  // Counts up with every open, so a handle already closed does not reach a bridge opened later.
  handle = ++lastHandle_;
  open_[handle] = context.release();
  return Status::ok;
}

Status FtdiBridge::setBaudRate(DeviceHandle handle, std::uint32_t baud) {
  ftdi_context* context = find(handle);
  if (context == nullptr) return Status::invalidHandle;
  // libftdi takes the rate as an int; a larger value would not survive the cast.
  if (baud > INT_MAX) return fail(Status::invalidArgument, BridgeProblem::baudOutOfRange);
  const int result = ftdi_set_baudrate(context, static_cast<int>(baud));
  if (result < 0) return fail(Status::ioError, context, result);
  return Status::ok;
}

Status FtdiBridge::setBitMode(DeviceHandle handle, PinMask mask, BitMode mode) {
  ftdi_context* context = find(handle);
  if (context == nullptr) return Status::invalidHandle;
  // The mode's number goes to libftdi as it is, so BitMode's values have to be libftdi's own.
  const int result = ftdi_set_bitmode(context, mask.bits, static_cast<unsigned char>(mode));
  if (result < 0) return fail(Status::ioError, context, result);
  return Status::ok;
}

Status FtdiBridge::write(DeviceHandle handle, Samples samples, std::uint32_t& written) {
  // Cleared first, so that it reads 0 after each failure below.
  written = 0;
  ftdi_context* context = find(handle);
  if (context == nullptr) return Status::invalidHandle;
  if (samples.size() > INT_MAX) return fail(Status::invalidArgument, BridgeProblem::writeTooLong);
  const int result = ftdi_write_data(context, samples.data(), static_cast<int>(samples.size()));
  if (result < 0) return fail(Status::ioError, context, result);
  // The count libftdi reports, not the size asked for.
  written = static_cast<std::uint32_t>(result);
  return Status::ok;
}

// The context is freed and the handle forgotten even when libftdi reports a failure, so closing
// cannot be repeated: a second call finds the handle closed. The result is looked at last, when
// libftdi's text is gone with the context, so the reason carries none.
Status FtdiBridge::close(DeviceHandle handle) {
  ftdi_context* context = find(handle);
  if (context == nullptr) return Status::invalidHandle;
  const int result = ftdi_usb_close(context);
  ftdi_free(context);
  open_.erase(handle);
  if (result < 0) return fail(Status::ioError, BridgeProblem::notReleased);
  return Status::ok;
}

BridgeListing listFtdiBridges() {
  BridgeListing listing;
  Context context(ftdi_new());
  if (!context) {
    listing.error = BridgeProblem::noLibrary;
    return listing;
  }
  ftdi_device_list* devices = nullptr;
  const int found = ftdi_usb_find_all(context.get(), &devices, 0, 0);
  if (found < 0) {
    listing.error = {BridgeProblem::busNotSearched, libftdiSays(context.get(), found)};
    return listing;
  }
  // Counts in the order of the same search that open makes, so the number can be passed to open as
  // index as long as the attached bridges stay the same.
  int index = 0;
  for (ftdi_device_list* entry = devices; entry != nullptr; entry = entry->next) {
    ListedBridge bridge;
    bridge.index = index++;
    bridge.bus = libusb_get_bus_number(entry->dev);
    bridge.address = libusb_get_device_address(entry->dev);
    // Zeroed, so if reading it fails the ids stay 0 and no string is asked for.
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(entry->dev, &descriptor) == 0) {
      bridge.vendor = descriptor.idVendor;
      bridge.product = descriptor.idProduct;
    }
    // A string the device does not have (index 0) is not asked for: libftdi
    // would fail the whole call on it.
    char manufacturer[128] = "";
    char description[128] = "";
    char serial[128] = "";
    // A null buffer tells libftdi to leave that string out; the array behind it then stays empty.
    const int read = ftdi_usb_get_strings(
        context.get(), entry->dev, descriptor.iManufacturer != 0 ? manufacturer : nullptr,
        sizeof(manufacturer), descriptor.iProduct != 0 ? description : nullptr, sizeof(description),
        descriptor.iSerialNumber != 0 ? serial : nullptr, sizeof(serial));
    // The bridge is listed all the same, with its bus, address and ids. For -4 the device is
    // opened once more to learn the cause; its name is left out of the reason, as the entry
    // already holds bus and address.
    if (read < 0) {
      bridge.problem =
          read == -4
              ? openRefusal(probeOpen(entry->dev).code, libftdiSays(context.get(), read), {})
              : BridgeReason{BridgeProblem::stringsUnreadable, libftdiSays(context.get(), read)};
    } else {
      bridge.manufacturer = manufacturer;
      bridge.description = description;
      bridge.serial = serial;
    }
    listing.bridges.push_back(std::move(bridge));
  }
  // Only now, as the entries' devices were in use throughout the loop.
  ftdi_list_free(&devices);
  return listing;
}

}  // namespace dogs
