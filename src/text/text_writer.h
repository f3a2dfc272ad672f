#pragma once
// Writes text to the display in the built-in font. Sixteen 8-column characters
// fill a page; the eight pages are the text lines; after the last line the
// display is cleared and writing starts again at the top.

#include <functional>
#include <string>
#include <string_view>

#include "display/link.h"
#include "text/cursor.h"

namespace dogs {

class TextWriter {
 public:
  // onLineAdvance runs after every line advance (the window clears its drawing).
  TextWriter(DisplayLink& link, Textcursor& cursor, std::function<void()> onLineAdvance = {})
      : link_(link), cursor_(cursor), onLineAdvance_(std::move(onLineAdvance)) {}

  // Writes every character of the text at the cursor.
  void Textschreiben(std::u32string_view text);
  // Writes Zeichen at the cursor, advancing to the next line first when the
  // current one is full.
  void Zeichenschreiben();

  void setLineAdvanceHandler(std::function<void()> handler) { onLineAdvance_ = std::move(handler); }

  const std::u32string& Zeichen() const { return Zeichen_; }         // the character being written
  const std::string& Zeichendaten() const { return Zeichendaten_; }  // its glyph text

 private:
  void advanceLine();

  DisplayLink& link_;
  Textcursor& cursor_;
  std::function<void()> onLineAdvance_;
  std::u32string Zeichen_;
  std::string Zeichendaten_;
};

}  // namespace dogs
