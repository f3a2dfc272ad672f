#pragma once
// Which bridge to open, in libftdi's description strings:
//   d:BUS/ADDR          the device at this bus number and address (as lsusb shows them)
//   i:VID:PID           the first bridge with this vendor and product id
//   i:VID:PID:INDEX     the INDEX-th (0-based) of the bridges with this vendor and product id
//   s:VID:PID:SERIAL    the bridge with this vendor and product id and serial number
// Numbers are decimal, or hexadecimal after "0x"; a decimal vendor or product
// id with a leading zero (0403, as lsusb prints ids) is refused, while bus and
// address keep theirs (d:001/009, as lsusb and list print them). The string is checked here,
// before libftdi sees it: libftdi reads "0403" as octal and "d:0x1/2" not at
// all, so it is handed a form with every number spelled out unambiguously.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dogs {

struct DeviceDescription {
  enum class Kind { busAddress, vendorProduct, serial };
  Kind kind = Kind::vendorProduct;
  unsigned bus = 0;           // d: 1-255
  unsigned address = 0;       // d: 1-127
  std::uint16_t vendor = 0;   // i:, s:
  std::uint16_t product = 0;  // i:, s:
  unsigned index = 0;         // i: which of several with the same ids
  std::string serial;         // s: compared in full

  // The same choice as ftdi_usb_open_string reads it: decimal bus and address,
  // ids in hexadecimal with 0x, index in decimal, the serial as given.
  std::string forLibftdi() const;
};

// Nothing when the string is not one of the forms above or a number is out of range.
std::optional<DeviceDescription> parseDeviceDescription(std::string_view text);

}  // namespace dogs
