#include "display/controller.h"

namespace dogs {

void sendPageStart(DisplayLink& link, int page) {
  for (const std::uint8_t address :
       {pageAddress(page), columnAddressHigh(0), columnAddressLow(0)}) {
    link.emptyBuffer();
    link.command(address);
    link.Senden();
  }
}

void LCDinit(DisplayLink& link) {
  link.emptyBuffer();
  for (const std::uint8_t value : kStartupSequence) link.command(value);
  link.Senden();
}

void Start(DisplayLink& link) {
  link.Oeffnen();
  link.BaudrateSetzen();
  link.BitmodeSetzen();
  LCDinit(link);
}

}  // namespace dogs
