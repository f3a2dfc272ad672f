#pragma once
// Writes the text field to the display in the built-in font. Sixteen 8-column
// characters fill a page; the eight pages are the text lines; after the last
// line the display is cleared and writing starts again at the top.

#include <string>

#include "display/link.h"
#include "services/drawing_surface.h"
#include "services/host_services.h"
#include "text/cursor.h"

namespace dogs {

class TextWriter {
 public:
  TextWriter(DisplayLink& link, HostServices& host, DrawingSurface& surface)
      : link_(link), host_(host), surface_(surface) {}

  // Writes every character of the text field at the cursor.
  void Textschreiben();
  // Writes Zeichen at the cursor, advancing to the next line first when the
  // current one is full.
  void Zeichenschreiben();

  Textcursor cursor;         // Spalte, Zeile
  std::u32string Zeichen;    // the character being written
  std::string Zeichendaten;  // its glyph text

 private:
  void advanceLine();

  DisplayLink& link_;
  HostServices& host_;
  DrawingSurface& surface_;
};

}  // namespace dogs
