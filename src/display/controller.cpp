#include "display/controller.h"

namespace dogs {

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
