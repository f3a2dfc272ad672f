#pragma once
#include <cstdint>

namespace dogs {

// The text cursor: columns already written on the current line (Spalte), and
// the display page of that line (Zeile).
class Textcursor {
 public:
  std::int32_t Spalte() const { return Spalte_; }
  std::int32_t Zeile() const { return Zeile_; }

  void home() { Spalte_ = Zeile_ = 0; }
  void advanceColumn() { ++Spalte_; }
  void nextLine() {
    Spalte_ = 0;
    ++Zeile_;
  }

 private:
  std::int32_t Spalte_ = 0;
  std::int32_t Zeile_ = 0;
};

}  // namespace dogs
