#pragma once
// What `list` shows of the attached bridges. Plain data, so that front ends can
// show a listing without linking libftdi (the program hands them the lister).

#include <cstdint>
#include <string>
#include <vector>

#include "display/bridge.h"

namespace dogs {

// One attached FTDI bridge as `list` shows it.
struct ListedBridge {
  int index = 0;     // what open(index) on a bridge without description opens
  unsigned bus = 0;  // together with address: d:BUS/ADDR
  unsigned address = 0;
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  std::string manufacturer;  // the device's strings, as libftdi reads them
  std::string description;
  std::string serial;
  BridgeReason problem;  // non-empty: the strings could not be read, and why
};

struct BridgeListing {
  std::vector<ListedBridge> bridges;
  BridgeReason error;  // non-empty: the bus could not be searched at all
};

}  // namespace dogs
