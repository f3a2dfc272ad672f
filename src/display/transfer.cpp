#include "display/transfer.h"

namespace dogs {

void LCDloeschen(DisplayLink& link) {
  link.emptyBuffer();
  for (int page = 0; page < kPages; ++page) {
    link.command(pageAddress(page));
    link.Senden();
    link.command(columnAddressHigh(0));
    link.Senden();
    link.command(columnAddressLow(0));
    link.Senden();
    link.emptyBuffer();
    for (int column = 0; column < kColumns; ++column) link.data(0);
    link.Senden();
  }
}

void Bildschreiben(DisplayLink& link, PageImage image) {
  for (int page = 0; page < kPages; ++page) {
    sendPageStart(link, page);
    link.emptyBuffer();
    for (const std::uint8_t byte :
         image.subspan(static_cast<std::size_t>(page) * kColumns, kColumns)) {
      link.data(byte);
    }
    link.Senden();
  }
}

}  // namespace dogs
