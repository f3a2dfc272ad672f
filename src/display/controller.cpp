/*
 * Turns page addresses, settings and the start-up sequence into command bytes, gathered in the
 * link's buffer until Senden writes them out. Start opens and configures the link first, because
 * the start-up sequence travels over it.
 */
#include "display/controller.h"

namespace dogs {

void sendPageStart(DisplayLink& link, int page) {
  const int column = columnSpan(link.mounting()).first;
  for (const std::uint8_t address :
       {pageAddress(page), columnAddressHigh(column), columnAddressLow(column)}) {
    link.emptyBuffer();
    link.command(address);
    link.Senden();
  }
}

void sendSettings(DisplayLink& link, std::span<const SettingValue> settings) {
  if (settings.empty()) return;
  link.emptyBuffer();
  for (const SettingValue& wanted : settings) {
    for (const SettingBytes& row : kSettingTable) {
      if (row.setting != wanted.setting) continue;
      for (std::size_t i = 0; i < row.size; ++i) {
        const bool last = i + 1 == row.size;
        // Only the last byte takes the value: contrast 16 gives 0x81, 0x10 and scroll 5 gives
        // 0x45. A value of 64 would wrap to 0.
        link.command(static_cast<std::uint8_t>(row.bytes[i] | (last ? wanted.value & 0x3F : 0)));
      }
    }
  }
  link.Senden();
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
