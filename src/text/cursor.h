#pragma once
#include <cstdint>

namespace dogs {

// The text cursor: columns already written on the current line, and its page.
struct Textcursor {
  std::int32_t Spalte = 0;
  std::int32_t Zeile = 0;
  void home() { Spalte = Zeile = 0; }
};

}  // namespace dogs
