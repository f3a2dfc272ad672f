#pragma once
// The USB bridge's five operations. Every call returns a status that must be
// looked at: ok is success, anything else a failure.

#include <cstdint>
#include <span>
#include <string>
#include <utility>

namespace dogs {

enum class [[nodiscard]] Status : std::uint32_t{
    ok = 0,
    invalidHandle = 1,
    deviceNotFound = 2,
    deviceNotOpened = 3,  // present but could not be opened (busy, access)
    ioError = 4,
    invalidArgument = 5,
};

using DeviceHandle = std::uint32_t;
using Samples = std::span<const std::uint8_t>;

// Which pins are outputs: bit n set makes pin Dn an output.
struct PinMask {
  std::uint8_t bits;
  constexpr explicit PinMask(std::uint8_t value) : bits(value) {}
  bool operator==(const PinMask&) const = default;
};

enum class BitMode : std::uint8_t {
  reset = 0x00,
  asyncBitbang = 0x01,  // the pins follow the written bytes, one per cycle
};

// What the program found out about a failed bridge call, as a value; the front
// ends put it into the user's words.
enum class BridgeProblem {
  none,              // nothing beyond the library's text (or the status)
  noPermission,      // the user may not open the USB device
  inUse,             // another program (or a second copy of this one) holds it
  gone,              // it went away between finding and opening (unplugged?)
  notOpenable,       // it could not be opened; detail: libusb's reason, may be empty
  noMatch,           // detail: the description that no attached bridge matches
  notFound,          // no FTDI bridge attached at all
  noneFound,         // as notFound, in a listing: no hint where to look
  noLibrary,         // libftdi could not be set up
  notADescription,   // detail: a string that is none of the description forms
  notOpened,         // a call with handle 0, before any open
  closed,            // a call with a handle closed before
  baudOutOfRange,    // a rate libftdi cannot take at all
  writeTooLong,      // more samples than one libftdi write takes
  notReleased,       // closing could not release the device
  noUsbSupport,      // the program was built without USB bridge support
  busNotSearched,    // the USB buses could not be searched
  stringsUnreadable  // a listed bridge's strings could not be read
};

struct BridgeReason {
  BridgeReason() = default;
  // The library's text alone: a reason with nothing of the program's own.
  BridgeReason(std::string libraryText)  // NOLINT(google-explicit-constructor)
      : library(std::move(libraryText)) {}
  BridgeReason(BridgeProblem what, std::string libraryText = {}, std::string detailText = {},
               std::string deviceText = {})
      : problem(what),
        detail(std::move(detailText)),
        device(std::move(deviceText)),
        library(std::move(libraryText)) {}

  BridgeProblem problem = BridgeProblem::none;
  std::string detail;   // what the problem names (see above)
  std::string device;   // d:BUS/ADDR of the device that refused, when known
  std::string library;  // the library's own text, passed on as it comes
  bool empty() const { return problem == BridgeProblem::none && library.empty(); }
  bool operator==(const BridgeReason&) const = default;
};

inline constexpr PinMask kAllPinsOutput{0xFF};
inline constexpr std::uint32_t kBaudRate = 38400;

class Bridge {
 public:
  virtual ~Bridge() = default;
  // Opens the bridge this object stands for (index 0 is the first one attached).
  virtual Status open(int index, DeviceHandle& handle) = 0;
  virtual Status setBaudRate(DeviceHandle handle, std::uint32_t baud) = 0;
  virtual Status setBitMode(DeviceHandle handle, PinMask mask, BitMode mode) = 0;
  virtual Status write(DeviceHandle handle, Samples samples, std::uint32_t& written) = 0;
  virtual Status close(DeviceHandle handle) = 0;
  // Why the last failing call failed; empty where there is nothing to add to
  // the status.
  virtual BridgeReason lastError() const { return {}; }
};

}  // namespace dogs
