#include "text/text_writer.h"

#include "display/controller.h"
#include "display/transfer.h"
#include "text/glyphs.h"

namespace dogs {

void TextWriter::Textschreiben() {
  const std::u32string text = host_.textFieldContents();
  for (const char32_t character : text) {
    Zeichen.assign(1, character);
    Zeichenschreiben();
  }
}

void TextWriter::advanceLine() {
  cursor.Spalte = 0;
  if (cursor.Zeile < kPages - 1) {
    ++cursor.Zeile;
  } else {
    LCDloeschen(link_, cursor);
  }
  surface_.clear();
}

void TextWriter::Zeichenschreiben() {
  // The character that finds the line full moves the cursor on and is then
  // written at the start of the new line rather than lost.
  if (cursor.Spalte >= kColumns) advanceLine();

  if (cursor.Spalte == 0) sendPageStart(link_, cursor.Zeile);
  link_.emptyBuffer();

  Zeichendaten = std::string(Zeichensatz(Zeichen.empty() ? U'\0' : Zeichen.front()));
  for (const std::uint8_t column : parseGlyph(Zeichendaten)) {
    link_.data(column);
    ++cursor.Spalte;
  }
  link_.Senden();
}

}  // namespace dogs
