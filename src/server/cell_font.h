#pragma once
// A 5 x 8 cell font for the status display: printable ASCII, German umlauts,
// sharp s and the degree sign, as five column bytes each (bit 0 the top row,
// row 7 left free for underlines and bar gaps). Characters it lacks show as a
// hollow box.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dogs::server {

using CellGlyph = std::array<std::uint8_t, 5>;

const CellGlyph& cellGlyph(char32_t character);

// The characters of text sent by a client: UTF-8 when the bytes are valid
// UTF-8, otherwise each byte as Latin-1 (what older clients send).
std::u32string decodeClientText(std::string_view bytes);

}  // namespace dogs::server
