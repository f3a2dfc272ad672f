#pragma once
// The built-in 8 x 8 font: capitals and digits, every other character blank.
// Glyphs are kept as text: eight column bytes "&Hxx" separated by ";", left to
// right, bit 0 the top row, bit 7 always clear.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dogs {

inline constexpr std::string_view kBlankGlyph = "&H0;&H0;&H0;&H0;&H0;&H0;&H0;&H0";

// Glyph text of one character (exact, case-sensitive match), else the blank glyph.
std::string_view Zeichensatz(char32_t character);

// Numeric value of one part of a glyph text: "&H" marks hexadecimal, otherwise decimal.
std::uint8_t glyphPartValue(std::string_view part);

// The eight column bytes of a glyph text.
std::array<std::uint8_t, 8> parseGlyph(std::string_view glyphText);

}  // namespace dogs
