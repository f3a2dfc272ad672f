/*
 * Turns a character into eight column bytes in two steps: a table lookup yields the glyph as text,
 * and a parser splits that text at the semicolons and converts each part to a number. Neither step
 * reports an error: unknown characters become blank, and unreadable parts become 0. The functions
 * keep no state, and the lookup returns views of constant text that stay valid for the whole run.
 */
#include "text/glyphs.h"

#include <charconv>
#include <utility>

namespace dogs {
namespace {

// Lookup order: A-Z, then 0-9.
// One glyph a line, as in the published table.
// clang-format off
constexpr std::pair<char32_t, std::string_view> kGlyphs[] = {
    {U'A', "&H0;&H7C;&H12;&H11;&H11;&H12;&H7C;&H0"},
    {U'B', "&H0;&H7F;&H49;&H49;&H4E;&H30;&H0;&H0"},
    {U'C', "&H0;&H1C;&H22;&H41;&H41;&H22;&H0;&H0"},
    {U'D', "&H0;&H7F;&H41;&H41;&H22;&H1C;&H0;&H0"},
    {U'E', "&H0;&H7F;&H49;&H49;&H41;&H41;&H0;&H0"},
    {U'F', "&H0;&H7F;&H9;&H9;&H1;&H1;&H0;&H0"},
    {U'G', "&H0;&H3E;&H41;&H49;&H49;&H3A;&H0;&H0"},
    {U'H', "&H0;&H7F;&H8;&H8;&H8;&H7F;&H0;&H0"},
    {U'I', "&H0;&H0;&H41;&H7F;&H41;&H0;&H0;&H0"},
    {U'J', "&H0;&H20;&H41;&H41;&H21;&H1F;&H0;&H0"},
    {U'K', "&H0;&H7F;&H8;&H14;&H22;&H41;&H0;&H0"},
    {U'L', "&H0;&H7F;&H40;&H40;&H40;&H40;&H0;&H0"},
    {U'M', "&H0;&H7F;&H4;&H18;&H4;&H7F;&H0;&H0"},
    {U'N', "&H0;&H7F;&H2;&HC;&H30;&H7F;&H0;&H0"},
    {U'O', "&H0;&H3E;&H41;&H41;&H41;&H3E;&H0;&H0"},
    {U'P', "&H0;&H7F;&H9;&H9;&H9;&H6;&H0;&H0"},
    {U'Q', "&H0;&H3E;&H41;&H51;&H61;&H7E;&H0;&H0"},
    {U'R', "&H0;&H7F;&H19;&H29;&H49;&H6;&H0;&H0"},
    {U'S', "&H0;&H26;&H49;&H49;&H49;&H32;&H0;&H0"},
    {U'T', "&H0;&H1;&H1;&H7F;&H1;&H1;&H0;&H0"},
    {U'U', "&H0;&H3F;&H40;&H40;&H40;&H3F;&H0;&H0"},
    {U'V', "&H0;&H1F;&H20;&H40;&H20;&H1F;&H0;&H0"},
    {U'W', "&H0;&H3F;&H40;&H30;&H40;&H3F;&H0;&H0"},
    {U'X', "&H0;&H63;&H14;&H8;&H14;&H63;&H0;&H0"},
    {U'Y', "&H0;&H3;&H4;&H78;&H4;&H3;&H0;&H0"},
    {U'Z', "&H0;&H61;&H51;&H49;&H45;&H43;&H0;&H0"},
    {U'0', "&H0;&H3E;&H51;&H49;&H45;&H3E;&H0;&H0"},
    {U'1', "&H0;&H4;&H42;&H7F;&H40;&H0;&H0;&H0"},
    {U'2', "&H0;&H62;&H51;&H49;&H46;&H0;&H0;&H0"},
    {U'3', "&H0;&H0;&H22;&H49;&H49;&H36;&H0;&H0"},
    {U'4', "&H0;&HF;&H8;&H7C;&H8;&H0;&H0;&H0"},
    {U'5', "&H0;&H47;&H49;&H49;&H30;&H0;&H0;&H0"},
    {U'6', "&H0;&H36;&H49;&H49;&H30;&H0;&H0;&H0"},
    {U'7', "&H0;&H1;&H11;&H79;&H17;&H0;&H0;&H0"},
    {U'8', "&H0;&H36;&H49;&H49;&H36;&H0;&H0;&H0"},
    {U'9', "&H0;&H6;&H49;&H49;&H3E;&H0;&H0;&H0"},
};
// clang-format on

}  // namespace

// A linear search over 36 entries; U'a' matches nothing and comes back blank, since case is not
// folded.
std::string_view Zeichensatz(char32_t character) {
  for (const auto& [key, glyph] : kGlyphs) {
    if (key == character) return glyph;
  }
  return kBlankGlyph;
}

std::uint8_t glyphPartValue(std::string_view part) {
  int base = 10;
  if (part.size() >= 2 && part[0] == '&' && (part[1] == 'H' || part[1] == 'h')) {
    part.remove_prefix(2);
    base = 16;
  }
  // The starting 0 is also the result for an empty or unreadable part, because from_chars leaves
  // the value alone on failure. "&H7C" gives 124, "12x" gives 12.
  unsigned value = 0;
  std::from_chars(part.data(), part.data() + part.size(), value, base);
  // Keeps the low eight bits only: decimal 300 becomes 44.
  return static_cast<std::uint8_t>(value);
}

std::array<std::uint8_t, 8> parseGlyph(std::string_view glyphText) {
  std::array<std::uint8_t, 8> columns{};
  for (std::uint8_t& column : columns) {
    // Without a semicolon `end` is npos, and substr then takes all the remaining text as the last
    // part.
    const std::size_t end = glyphText.find(';');
    column = glyphPartValue(glyphText.substr(0, end));
    // Once the text runs out it stays empty, so the remaining columns parse as 0: "1;2" gives 1, 2
    // and six zeros. Parts after the eighth are ignored.
    glyphText = end == std::string_view::npos ? std::string_view() : glyphText.substr(end + 1);
  }
  return columns;
}

}  // namespace dogs
