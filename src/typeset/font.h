#pragma once
// A font for the display: a bitmap font (PCF, BDF, gzip-compressed too) drawn
// exactly as designed, a scalable one (TTF/OTF) rendered monochrome and hinted
// at a pixel size, or the built-in 8 x 8 font. Read through FreeType, found by
// short name, file path or fontconfig family.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dogs::typeset {

// The place of (x, y) in rows of `width`, counted without overflow.
inline std::size_t pixelIndex(int x, int y, int width) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(x);
}

// One glyph as drawn: `width` x `rows` pixels, row by row, 1 lit.
struct Glyph {
  int advance = 0;  // from this pen position to the next
  int left = 0;     // first column of the bitmap from the pen position
  int top = 0;      // first row of the bitmap from the top of the line
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> pixels;

  bool lit(int x, int y) const { return pixels[pixelIndex(x, y, width)] != 0; }
};

// Why a font could not be opened; the front ends word it.
struct FontError {
  enum class Kind {
    Unknown,     // no short name, no file, no installed family of that name
    Unreadable,  // the file cannot be read or is no font
    NeedsSize,   // a scalable font without a pixel size
  };
  Kind kind;
  std::string name;                      // as asked for
  std::string path;                      // the file, for Unreadable
  std::string reason;                    // FreeType's reason, for Unreadable
  std::vector<std::string> suggestions;  // the closest installed families, for Unknown
};

// A short name: the font a user of this module wants, from a Debian package.
struct ShortName {
  const char* name;
  const char* package;  // "" for the built-in font
  const char* summary;
};
const std::vector<ShortName>& shortNames();

class Font {
 public:
  // `name`: a short name (fixed, spleen, builtin), a file path or a fontconfig
  // family (bitmap fonts included). `size`: the pixel size; a bitmap font
  // takes its nearest size (sizeUsed() says which). Throws FontError.
  static Font open(const std::string& name, std::optional<int> size);

  Font(Font&&) noexcept;
  Font& operator=(Font&&) noexcept;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();

  // The glyph, or null when the font lacks the character or its glyph draws
  // nothing though the character is not a blank.
  const Glyph* glyph(char32_t character) const;
  // What stands in for a missing character: a hollow box.
  const Glyph& box() const { return box_; }
  // The glyph drawn for the character: its own or the box.
  const Glyph& drawn(char32_t character) const {
    const Glyph* own = glyph(character);
    return own != nullptr ? *own : box_;
  }

  int ascent() const { return ascent_; }          // rows above the baseline
  int lineHeight() const { return lineHeight_; }  // rows from one line to the next
  bool scalable() const { return scalable_; }
  const std::string& path() const { return path_; }  // empty for the built-in font
  std::optional<int> sizeAsked() const { return sizeAsked_; }
  int sizeUsed() const { return sizeUsed_; }
  // The sizes a bitmap font has (empty for a scalable one).
  const std::vector<int>& sizes() const { return sizes_; }
  // Every character the font maps, whether it draws or not.
  std::vector<char32_t> characters() const;

  static bool isBlank(char32_t character);

 private:
  struct Face;
  Font();
  enum class Loaded {
    Missing,         // the font lacks the character
    Found,           // the glyph was read
    TooLarge,        // larger than any cell the program takes: a damaged font
    UnreadableMode,  // a pixel mode the program does not read (colour)
  };
  Loaded load(char32_t character, Glyph& glyph) const;
  // A glyph by FreeType's index; its size and mode only when glyph is null.
  Loaded loadIndex(unsigned index, Glyph* glyph) const;

  std::unique_ptr<Face> face_;  // null for the built-in font
  std::string path_;
  bool scalable_ = false;
  std::optional<int> sizeAsked_;
  int sizeUsed_ = 8;
  std::vector<int> sizes_;
  int ascent_ = 8;
  int lineHeight_ = 8;
  Glyph box_;
  mutable std::map<char32_t, std::optional<Glyph>> cache_;
};

// Installed fontconfig families (bitmap fonts included), sorted.
std::vector<std::string> installedFamilies();

}  // namespace dogs::typeset
