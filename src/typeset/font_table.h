#pragma once
// A glyph table for firmware as a C header: the glyphs in the display's page
// layout (columns as page bytes, bit 0 the top row), sorted by code point for a
// binary search, each with its advance and offsets, the hollow box as the
// fallback, and a small function that draws one UTF-8 line into a 1024-byte
// page frame exactly as drawLine does.

#include <cstddef>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "typeset/font.h"

namespace dogs::typeset {

// The most bytes of glyph bitmaps a table holds: far more than any
// firmware's flash gives a font, and a bound on the memory spent making it.
inline constexpr std::size_t kMaxTableBitmapBytes = std::size_t{4} * 1024 * 1024;

// Code points asked for, a bit each: every code point there is takes 136 KB,
// where a tree of them took some 50 MB.
class CharacterSet {
 public:
  static constexpr char32_t kEnd = 0x110000;  // past the last code point
  CharacterSet() = default;
  CharacterSet(std::initializer_list<char32_t> codes) : CharacterSet(codes.begin(), codes.end()) {}
  template <typename Iterator>
  CharacterSet(Iterator first, Iterator last) {
    for (; first != last; ++first) insert(*first);
  }
  void insert(char32_t code) {
    if (code < kEnd) bits_[code] = true;
  }
  bool contains(char32_t code) const { return code < kEnd && bits_[code]; }

 private:
  std::vector<bool> bits_ = std::vector<bool>(kEnd, false);
};

struct FontTable {
  std::vector<char32_t> included;  // in the table, sorted
  std::vector<char32_t> missing;   // asked for but drawn as the box
  bool tooLarge = false;           // over kMaxTableBitmapBytes: nothing written
};

// The characters of `wanted` the font draws go into the table; the others are
// reported missing. `name` must be a C identifier. A table whose bitmaps
// would pass kMaxTableBitmapBytes is not written (tooLarge).
FontTable writeFontTable(std::ostream& out, const Font& font, const CharacterSet& wanted,
                         const std::string& name, const std::string& description);

// Whether `name` is a C identifier (letters, digits, underscores; no digit first).
bool isCIdentifier(const std::string& name);

}  // namespace dogs::typeset
