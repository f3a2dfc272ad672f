#include "display/transfer.h"

#include "display/controller.h"

namespace dogs {

void LCDloeschen(DisplayLink& link, Textcursor& cursor) {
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
  cursor.home();
}

void Bildschreiben(DisplayLink& link, const Bildpuffer& image) {
  for (int page = 0; page < kPages; ++page) {
    sendPageStart(link, page);
    link.emptyBuffer();
    for (int column = 0; column < kColumns; ++column) link.data(image.byteAt(page, column));
    link.Senden();
  }
}

}  // namespace dogs
