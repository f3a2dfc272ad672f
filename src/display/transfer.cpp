/*
 * Walks the display's pages, addressing each one before its data, with zeros from LCDloeschen and
 * picture bytes from sendPages.
 */
#include "display/transfer.h"

namespace dogs {

void LCDloeschen(DisplayLink& link) {
  const ColumnSpan span = columnSpan(link.mounting());
  link.emptyBuffer();
  for (int page = 0; page < kPages; ++page) {
    link.command(pageAddress(page));
    // Senden keeps the buffer, so on page 0 the address writes hold 24, 48 and 72 samples; later
    // pages resend the previous page's zeros first.
    link.Senden();
    link.command(columnAddressHigh(span.first));
    link.Senden();
    link.command(columnAddressLow(span.first));
    link.Senden();
    link.emptyBuffer();
    for (int column = 0; column < span.count; ++column) link.data(0);
    link.Senden();
  }
}

void Bildschreiben(DisplayLink& link, PageImage image) { sendPages(link, image, {0xFF}); }

void sendPages(DisplayLink& link, PageImage image, std::bitset<kPages> pages) {
  const auto count = static_cast<std::size_t>(columnSpan(link.mounting()).count);
  for (int page = 0; page < kPages; ++page) {
    if (!pages.test(static_cast<std::size_t>(page))) continue;
    sendPageStart(link, page);
    link.emptyBuffer();
    // Pages lie kColumns bytes apart whatever the mounting: upside down, page 1 takes bytes 128 to
    // 229 and skips the last 26.
    for (const std::uint8_t byte :
         image.subspan(static_cast<std::size_t>(page) * kColumns, count)) {
      link.data(byte);
    }
    link.Senden();
  }
}

}  // namespace dogs
