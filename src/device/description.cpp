/*
 * Turns a bridge's description string into a DeviceDescription and writes one back in the spelling
 * libftdi expects. The first letter chooses the form; small helpers then split the rest at its
 * separators and check digits and ranges, and a failure in one of them makes the whole result
 * empty. forLibftdi checks nothing itself: it prints the fields that belong to the kind.
 */
#include "device/description.h"

#include <cstdio>

namespace dogs {
namespace {

// A number in decimal, or hexadecimal after 0x/0X; no sign, no spaces, at most `limit`.
std::optional<unsigned> parseNumber(std::string_view text, unsigned limit) {
  // A bare "0x" is too short to count as a prefix, stays decimal and is refused at the 'x'.
  unsigned base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  unsigned long long value = 0;
  for (const char c : text) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
    // Checked after each digit, so value stays small and cannot overflow however long the text is.
    // With a limit of 255, "256" runs through 2 and 25 and is refused at 256.
    if (value > limit) return std::nullopt;
  }
  return static_cast<unsigned>(value);
}

// Splits at the first `separator`; nothing when there is none.
std::optional<std::pair<std::string_view, std::string_view>> split(std::string_view text,
                                                                   char separator) {
  // Either part may come out empty; parseNumber refuses an empty one.
  const auto at = text.find(separator);
  if (at == std::string_view::npos) return std::nullopt;
  return std::pair{text.substr(0, at), text.substr(at + 1)};
}

constexpr unsigned kMaxId = 0xFFFF;
constexpr unsigned kMaxBus = 255;
constexpr unsigned kMaxAddress = 127;  // USB device addresses are 7 bits
constexpr unsigned kMaxIndex = 0x7FFFFFFF;

// A vendor or product id. A decimal one with a leading zero is refused: lsusb
// prints ids as 0403 (hexadecimal without 0x), which would silently mean 403.
std::optional<unsigned> parseId(std::string_view text) {
  // A single "0" passes, as does "0x0403"; "0403" does not.
  if (text.size() > 1 && text[0] == '0' && text[1] != 'x' && text[1] != 'X') return std::nullopt;
  return parseNumber(text, kMaxId);
}

// "VID:PID" at the front of `text`; the rest after a further ':' (or nothing) in `rest`.
bool parseIds(std::string_view text, DeviceDescription& out,
              std::optional<std::string_view>& rest) {
  const auto vendorAndRest = split(text, ':');
  if (!vendorAndRest) return false;
  const auto vendor = parseId(vendorAndRest->first);
  std::string_view productText = vendorAndRest->second;
  rest.reset();
  // Only the first ':' after the product id separates: "1027:24577:A:B" gives product 24577 and
  // the rest "A:B".
  if (const auto productAndRest = split(productText, ':')) {
    productText = productAndRest->first;
    rest = productAndRest->second;
  }
  const auto product = parseId(productText);
  // Both ids must be valid before out is touched.
  if (!vendor || !product) return false;
  out.vendor = static_cast<std::uint16_t>(*vendor);
  out.product = static_cast<std::uint16_t>(*product);
  return true;
}

}  // namespace

std::optional<DeviceDescription> parseDeviceDescription(std::string_view text) {
  // The size check comes first so that text[1] can be read. The body may still be empty.
  if (text.size() < 2 || text[1] != ':') return std::nullopt;
  const std::string_view body = text.substr(2);
  DeviceDescription result;
  switch (text[0]) {
    case 'd': {
      const auto parts = split(body, '/');
      if (!parts) return std::nullopt;
      const auto bus = parseNumber(parts->first, kMaxBus);
      const auto address = parseNumber(parts->second, kMaxAddress);
      // parseNumber has only an upper limit, so 0 is refused here.
      if (!bus || !address || *bus == 0 || *address == 0) return std::nullopt;
      result.kind = DeviceDescription::Kind::busAddress;
      result.bus = *bus;
      result.address = *address;
      return result;
    }
    case 'i': {
      std::optional<std::string_view> rest;
      if (!parseIds(body, result, rest)) return std::nullopt;
      // Without a third part the index stays 0, the first match. A trailing ':' gives an empty
      // third part instead, which is refused.
      if (rest) {
        const auto index = parseNumber(*rest, kMaxIndex);
        if (!index) return std::nullopt;
        result.index = *index;
      }
      result.kind = DeviceDescription::Kind::vendorProduct;
      return result;
    }
    case 's': {
      std::optional<std::string_view> rest;
      if (!parseIds(body, result, rest) || !rest || rest->empty()) return std::nullopt;
      result.kind = DeviceDescription::Kind::serial;
      result.serial = std::string(*rest);  // everything after the product id, colons included
      return result;
    }
    default:
      return std::nullopt;
  }
}

std::string DeviceDescription::forLibftdi() const {
  // Large enough for the longest formatted text, "i:0xffff:0xffff:" and ten digits, 26 characters.
  // The serial can be of any length, so it is appended as a string and not printed into this
  // buffer.
  char text[64];
  switch (kind) {
    case Kind::busAddress:
      std::snprintf(text, sizeof(text), "d:%u/%u", bus, address);
      return text;
    case Kind::vendorProduct:
      std::snprintf(text, sizeof(text), "i:0x%04x:0x%04x:%u", unsigned{vendor}, unsigned{product},
                    index);
      return text;
    case Kind::serial:
      std::snprintf(text, sizeof(text), "s:0x%04x:0x%04x:", unsigned{vendor}, unsigned{product});
      return text + serial;
  }
  // Reached only if kind holds none of the enumerators.
  return {};
}

}  // namespace dogs
