// The C interface over the core: one handle holds a bridge (libftdi or the
// simulated one with its module), an optional capture in front of it, the
// display link and the frame stream. Every entry point catches what the core
// raises and turns it into a negative number and a text for dogs102_error:
// no exception leaves the library.

#include "dogs102/dogs102.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/bridge_words.h"
#include "display/capture_bridge.h"
#include "display/controller.h"
#include "display/encoder.h"
#include "display/forwarding_bridge.h"
#include "display/frame_stream.h"
#include "display/link.h"
#include "display/simulated_bridge.h"
#include "display/transfer.h"
#include "library/png_file.h"

#ifdef DOGS102_WITH_FTDI
#include "device/ftdi_bridge.h"
#else
#include "device/bridge_listing.h"
#include "display/no_bridge.h"
#endif

namespace {

using namespace dogs;

constexpr std::string_view kSimulate = "simulate";

// One write's samples go to libftdi as an int.
static_assert(DOGS102_MOST_BYTES == INT_MAX / kSamplesPerByte);

int errorFor(BridgeOperation operation) {
  switch (operation) {
    case BridgeOperation::open:
      return DOGS102_ERROR_OPEN;
    case BridgeOperation::setBaudRate:
      return DOGS102_ERROR_BAUDRATE;
    case BridgeOperation::setBitMode:
      return DOGS102_ERROR_BITMODE;
    case BridgeOperation::write:
    case BridgeOperation::close:
      return DOGS102_ERROR_WRITE;
  }
  return DOGS102_ERROR_WRITE;
}

std::string errnoText(int error) { return std::strerror(error); }  // NOLINT(concurrency-mt-unsafe)

// Why the last handle-less call (dogs102_list, or dogs102_open without the
// memory for a handle) failed, per thread.
thread_local std::string listError;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

}  // namespace

struct dogs102 {
  std::string error;
  std::unique_ptr<ControllerModel> model;  // simulated only; outlives the bridge
  std::unique_ptr<Bridge> bridge;          // the libftdi or the simulated bridge
  std::unique_ptr<CaptureBridge> capture;  // in front of it while capturing
  ForwardingBridge front{nullptr};         // what the link writes to
  DisplayLink link{front};
  FrameStream frames{link};
  bool opened = false;
  std::optional<CaptureFailure> captureFailure;  // noted by the capture, reported by the call

  int fail(int code, std::string text) {
    error = std::move(text);
    return code;
  }

  // For a text that could not be made: short enough never to allocate.
  int outOfMemory() noexcept {
    error.assign("out of memory");
    return DOGS102_ERROR_MEMORY;
  }

  // Runs one piece of work on the core and turns whatever it raises into the
  // library's numbers; returns the work's own result otherwise. The texts of
  // refused arguments are made in here too: making one may run out of memory.
  template <typename Work>
  int guarded(Work&& work) noexcept {
    try {
      return reported(work);
    } catch (const std::bad_alloc&) {
      return outOfMemory();
    } catch (...) {
      // Even the reason for a failure could not be put into words.
      return outOfMemory();
    }
  }

  template <typename Work>
  int reported(Work&& work) {
    try {
      error.clear();
      const int result = work();
      if (captureFailure) {
        const CaptureFailure failure = *std::exchange(captureFailure, std::nullopt);
        capture.reset();
        front.retarget(bridge.get());
        return fail(DOGS102_ERROR_FILE,
                    "cannot write the capture " + failure.path + ": " + errnoText(failure.error));
      }
      return result;
    } catch (const BridgeError& failure) {
      return fail(errorFor(failure.operation()),
                  failure.message() + std::string(" (") + bridgeDiagnosticText(failure) + ")");
    } catch (const std::bad_alloc&) {
      return outOfMemory();
    } catch (const std::exception& failure) {
      return fail(DOGS102_ERROR_WRITE, failure.what());
    } catch (...) {
      return fail(DOGS102_ERROR_WRITE, "unexpected failure");
    }
  }

  // Sends bytes of one kind in one write; the frame stream no longer knows
  // what the display holds.
  int sendBytes(const unsigned char* bytes, std::size_t n, bool data) {
    return guarded([&] {
      if (bytes == nullptr && n > 0) return fail(DOGS102_ERROR_ARGUMENT, "no bytes given");
      // Checked before a byte is read: a size that went negative in the caller
      // arrives here huge, and the bytes behind the pointer end long before.
      if (n > DOGS102_MOST_BYTES) {
        return fail(DOGS102_ERROR_ARGUMENT, "one write takes at most " +
                                                std::to_string(DOGS102_MOST_BYTES) +
                                                " bytes, not " + std::to_string(n));
      }
      frames.forget();
      if (n == 0) return 0;
      link.emptyBuffer();
      for (std::size_t i = 0; i < n; ++i) {
        if (data) {
          link.data(bytes[i]);
        } else {
          link.command(bytes[i]);
        }
      }
      link.Senden();
      return 0;
    });
  }
};

extern "C" {

int dogs102_open(dogs102** handle, const char* device) {
  if (handle == nullptr) return DOGS102_ERROR_ARGUMENT;
  *handle = nullptr;
  dogs102* made = nullptr;
  try {
    made = new dogs102;  // NOLINT(cppcoreguidelines-owning-memory): freed by dogs102_close
  } catch (...) {
    listError.assign("out of memory");  // short enough never to allocate
    return DOGS102_ERROR_MEMORY;
  }
  *handle = made;
  return made->guarded([&] {
    const std::string_view wanted = device == nullptr ? std::string_view() : device;
    if (wanted == kSimulate) {
      made->model = std::make_unique<ControllerModel>();
      made->bridge = std::make_unique<SimulatedBridge>(*made->model);
    } else {
#ifdef DOGS102_WITH_FTDI
      made->bridge = std::make_unique<FtdiBridge>(std::string(wanted));
#else
      made->bridge = std::make_unique<NoBridge>();
#endif
    }
    made->front.retarget(made->bridge.get());
    made->link.Oeffnen();
    made->opened = true;
    return 0;
  });
}

void dogs102_close(dogs102* handle) {
  if (handle == nullptr) return;
  if (handle->opened) (void)handle->link.Schliessen();  // nobody is left to tell
  // The capture's last words would go to the handle being freed.
  handle->front.retarget(handle->bridge.get());
  handle->capture.reset();
  delete handle;  // NOLINT(cppcoreguidelines-owning-memory): made in dogs102_open
}

const char* dogs102_error(const dogs102* handle) {
  return handle == nullptr ? listError.c_str() : handle->error.c_str();
}

const char* dogs102_version(void) { return DOGS102_VERSION; }

int dogs102_set_baudrate(dogs102* handle, int baud) {
  if (handle == nullptr) return DOGS102_ERROR_ARGUMENT;
  return handle->guarded([&] {
    if (baud <= 0) return handle->fail(DOGS102_ERROR_ARGUMENT, "the baud rate must be positive");
    // A rate the bridge refuses is not kept for the next start.
    const std::uint32_t previous = handle->link.baudRate();
    handle->link.setBaudRate(static_cast<std::uint32_t>(baud));
    try {
      handle->link.BaudrateSetzen();
    } catch (...) {
      handle->link.setBaudRate(previous);
      throw;
    }
    return 0;
  });
}

int dogs102_capture(dogs102* handle, const char* path) {
  if (handle == nullptr) return DOGS102_ERROR_ARGUMENT;
  return handle->guarded([&] {
    handle->front.retarget(handle->bridge.get());
    handle->capture.reset();
    if (path == nullptr) return 0;
    // The capture passes on to the bridge underneath without owning it.
    auto capture = std::make_unique<CaptureBridge>(
        std::make_unique<ForwardingBridge>(handle->bridge.get()), path);
    if (capture->inUse()) {
      return handle->fail(DOGS102_ERROR_FILE,
                          std::string("the capture ") + path + " is in use by another capture");
    }
    if (!capture->ok()) {
      return handle->fail(DOGS102_ERROR_FILE, std::string("cannot create the capture ") + path +
                                                  ": " + errnoText(capture->openError()));
    }
    capture->setFailureHandler(
        [handle](const CaptureFailure& failure) { handle->captureFailure = failure; });
    handle->capture = std::move(capture);
    handle->front.retarget(handle->capture.get());
    return 0;
  });
}

int dogs102_start(dogs102* handle) {
  if (handle == nullptr) return DOGS102_ERROR_ARGUMENT;
  return handle->guarded([&] {
    // "Start" on a bridge opened already: the same writes as the window's.
    handle->frames.forget();
    handle->link.setMounting(Mounting::normal);
    handle->link.BaudrateSetzen();
    handle->link.BitmodeSetzen();
    LCDinit(handle->link);
    return 0;
  });
}

int dogs102_clear(dogs102* handle) {
  if (handle == nullptr) return DOGS102_ERROR_ARGUMENT;
  return handle->guarded([&] {
    handle->frames.forget();
    LCDloeschen(handle->link);
    return 0;
  });
}

int dogs102_frame(dogs102* handle, const unsigned char frame[DOGS102_FRAME_BYTES]) {
  if (handle == nullptr) return DOGS102_ERROR_ARGUMENT;
  return handle->guarded([&] {
    if (frame == nullptr) return handle->fail(DOGS102_ERROR_ARGUMENT, "no frame given");
    return handle->frames.send(PageImage(frame, kPageImageBytes));
  });
}

int dogs102_command(dogs102* handle, const unsigned char* bytes, size_t n) {
  if (handle == nullptr) return DOGS102_ERROR_ARGUMENT;
  return handle->sendBytes(bytes, n, false);
}

int dogs102_data(dogs102* handle, const unsigned char* bytes, size_t n) {
  if (handle == nullptr) return DOGS102_ERROR_ARGUMENT;
  return handle->sendBytes(bytes, n, true);
}

int dogs102_set(dogs102* handle, int setting, int value) {
  if (handle == nullptr) return DOGS102_ERROR_ARGUMENT;
  return handle->guarded([&] {
    const auto onOff = [value](Setting on, Setting off) -> std::optional<SettingValue> {
      if (value != 0 && value != 1) return std::nullopt;
      return SettingValue{value == 1 ? on : off};
    };
    std::optional<SettingValue> wanted;
    switch (setting) {
      case DOGS102_CONTRAST:
        if (value >= 0 && value <= kMaxContrast) wanted = SettingValue{Setting::contrast, value};
        break;
      case DOGS102_MOUNTING:
        if (value == 0) wanted = SettingValue{Setting::upright};
        if (value == 180) wanted = SettingValue{Setting::upsideDown};
        break;
      case DOGS102_INVERSE:
        wanted = onOff(Setting::inverseOn, Setting::inverseOff);
        break;
      case DOGS102_ALL_ON:
        wanted = onOff(Setting::allOnOn, Setting::allOnOff);
        break;
      case DOGS102_SLEEP:
        wanted = onOff(Setting::sleep, Setting::wake);
        break;
      case DOGS102_SCROLL:
        if (value >= 0 && value <= kMaxScrollLine) wanted = SettingValue{Setting::scroll, value};
        break;
      default:
        return handle->fail(DOGS102_ERROR_ARGUMENT, "no such setting: " + std::to_string(setting));
    }
    if (!wanted) {
      return handle->fail(DOGS102_ERROR_ARGUMENT, "value " + std::to_string(value) +
                                                      " out of range for setting " +
                                                      std::to_string(setting));
    }
    sendSettings(handle->link, std::span(&*wanted, 1));
    if (setting == DOGS102_MOUNTING) {
      // Every later page write addresses the columns of the new mounting;
      // what the memory holds is not where the frame stream thinks it is.
      handle->link.setMounting(value == 180 ? Mounting::upsideDown : Mounting::normal);
      handle->frames.forget();
    }
    return 0;
  });
}

int dogs102_screenshot(dogs102* handle, const char* png_path) {
  if (handle == nullptr) return DOGS102_ERROR_ARGUMENT;
  return handle->guarded([&] {
    if (png_path == nullptr) return handle->fail(DOGS102_ERROR_ARGUMENT, "no file name given");
    if (!handle->model) {
      return handle->fail(DOGS102_ERROR_NOT_SIMULATED,
                          "a screenshot needs the simulated module (\"simulate\")");
    }
    if (const int error = writePictureAsPng(png_path, *handle->model); error != 0) {
      return handle->fail(DOGS102_ERROR_FILE, std::string("cannot write the screenshot ") +
                                                  png_path + ": " + errnoText(error));
    }
    return 0;
  });
}

int dogs102_pixel(dogs102* handle, int x, int y) {
  if (handle == nullptr) return DOGS102_ERROR_ARGUMENT;
  return handle->guarded([&] {
    if (!handle->model) {
      return handle->fail(DOGS102_ERROR_NOT_SIMULATED,
                          "pixels can be read from the simulated module only (\"simulate\")");
    }
    if (x < 0 || x >= DOGS102_WIDTH || y < 0 || y >= DOGS102_HEIGHT) {
      return handle->fail(DOGS102_ERROR_ARGUMENT, "no pixel at " + std::to_string(x) + "," +
                                                      std::to_string(y) + " (102 x 64)");
    }
    return handle->model->visiblePixel(x, y) ? 1 : 0;
  });
}

int dogs102_list(dogs102_bridge_info* bridges, size_t capacity) {
  if (bridges == nullptr && capacity > 0) return DOGS102_ERROR_ARGUMENT;
  try {
    listError.clear();
#ifdef DOGS102_WITH_FTDI
    const BridgeListing listing = listFtdiBridges();
#else
    const BridgeListing listing{{}, BridgeProblem::noUsbSupport};
#endif
    if (!listing.error.empty()) {
      listError = bridgeReasonText(listing.error);
      return DOGS102_ERROR_LIST;
    }
    const auto copy = [](char* to, std::size_t size, const std::string& from) {
      std::snprintf(to, size, "%s", from.c_str());  // NOLINT(cppcoreguidelines-pro-type-vararg)
    };
    const std::size_t filled = std::min(capacity, listing.bridges.size());
    for (std::size_t i = 0; i < filled; ++i) {
      const ListedBridge& from = listing.bridges[i];
      dogs102_bridge_info& to = bridges[i];
      to = dogs102_bridge_info{};
      to.index = from.index;
      to.bus = from.bus;
      to.address = from.address;
      to.vendor = from.vendor;
      to.product = from.product;
      // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
      std::snprintf(to.device, sizeof to.device, "d:%03u/%03u", from.bus, from.address);
      copy(to.manufacturer, sizeof to.manufacturer, from.manufacturer);
      copy(to.description, sizeof to.description, from.description);
      copy(to.serial, sizeof to.serial, from.serial);
    }
    return static_cast<int>(std::min<std::size_t>(listing.bridges.size(), 0x7FFFFFFF));
  } catch (const std::bad_alloc&) {
    listError = "out of memory";
    return DOGS102_ERROR_MEMORY;
  } catch (...) {
    listError = "unexpected failure";
    return DOGS102_ERROR_LIST;
  }
}

}  // extern "C"
