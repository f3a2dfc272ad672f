#include "text/text_writer.h"

#include "display/controller.h"
#include "display/transfer.h"
#include "text/glyphs.h"

namespace dogs {

void TextWriter::Textschreiben(std::u32string_view text) {
  for (const char32_t character : text) {
    Zeichen_.assign(1, character);
    Zeichenschreiben();
  }
}

void TextWriter::advanceLine() {
  if (cursor_.Zeile() < kPages - 1) {
    cursor_.nextLine();
  } else {
    LCDloeschen(link_);
    cursor_.home();
  }
  if (onLineAdvance_) onLineAdvance_();
}

void TextWriter::Zeichenschreiben() {
  // The character that finds the line full moves the cursor on and is then
  // written at the start of the new line rather than lost.
  if (cursor_.Spalte() >= kColumns) advanceLine();

  if (cursor_.Spalte() == 0) sendPageStart(link_, cursor_.Zeile());
  link_.emptyBuffer();

  // Upside down only the visible columns go out: the rest of a line would run
  // past the last RAM column. A character wholly outside makes no write.
  const int visible = columnSpan(link_.mounting()).count;
  bool any = false;
  Zeichendaten_ = std::string(Zeichensatz(Zeichen_.empty() ? U'\0' : Zeichen_.front()));
  for (const std::uint8_t column : parseGlyph(Zeichendaten_)) {
    if (cursor_.Spalte() < visible) {
      link_.data(column);
      any = true;
    }
    cursor_.advanceColumn();
  }
  if (any || visible == kColumns) link_.Senden();
}

}  // namespace dogs
