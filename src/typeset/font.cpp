#include "typeset/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <tuple>

#include "text/glyphs.h"

namespace dogs::typeset {

struct Font::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  Face() = default;
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  Face(Face&&) = delete;
  Face& operator=(Face&&) = delete;
  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

namespace {

constexpr const char* kMiscFonts = "/usr/share/fonts/X11/misc/";

// The files behind a short name, by pixel height.
struct SizedFile {
  int size;
  const char* file;
};

// misc-fixed in its ISO 10646 encoding (Latin-1, the euro sign and much more).
constexpr std::array<SizedFile, 4> kFixed{{
    {8, "5x8.pcf.gz"},
    {10, "6x10.pcf.gz"},
    {12, "6x12.pcf.gz"},
    {13, "6x13.pcf.gz"},
}};
// Spleen: ASCII only in Debian 12.
constexpr std::array<SizedFile, 6> kSpleen{{
    {8, "spleen-5x8.pcf.gz"},
    {12, "spleen-6x12.pcf.gz"},
    {16, "spleen-8x16.pcf.gz"},
    {24, "spleen-12x24.pcf.gz"},
    {32, "spleen-16x32.pcf.gz"},
    {64, "spleen-32x64.pcf.gz"},
}};

// The files of a short name; empty for any other name.
std::span<const SizedFile> shortNameFiles(const std::string& name) {
  if (name == "fixed") return kFixed;
  if (name == "spleen") return kSpleen;
  return {};
}

// The index of the size nearest the one asked for (the first when none is
// asked for); the first of equally near ones.
std::size_t nearest(const std::vector<int>& sizes, std::optional<int> size) {
  const int wanted = size.value_or(sizes.front());
  const auto closest = std::min_element(sizes.begin(), sizes.end(), [wanted](int a, int b) {
    return std::abs(a - wanted) < std::abs(b - wanted);
  });
  return static_cast<std::size_t>(closest - sizes.begin());
}

std::string lower(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

std::size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// fontconfig with Debian's configuration plus one rule: bitmap fonts are
// accepted (70-no-bitmaps.conf rejects them, and an accept rule wins).
constexpr const char* kAcceptBitmaps = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <selectfont>
    <acceptfont><pattern><patelt name="scalable"><bool>false</bool></patelt></pattern></acceptfont>
  </selectfont>
</fontconfig>
)";

struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

FcConfig* fontConfig() {
  static const std::unique_ptr<FcConfig, ConfigDeleter> config = [] {
    FcConfig* made = FcInitLoadConfig();
    if (made != nullptr) {
      FcConfigParseAndLoadFromMemory(made, reinterpret_cast<const FcChar8*>(kAcceptBitmaps),
                                     FcTrue);
      FcConfigBuildFonts(made);
    }
    return std::unique_ptr<FcConfig, ConfigDeleter>(made);
  }();
  return config.get();
}

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
  void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

FontSet listFonts(FcPattern* pattern, FcObjectSet* objects) {
  FcConfig* config = fontConfig();
  if (config == nullptr) return nullptr;
  return FontSet(FcFontList(config, pattern, objects));
}

// The installed family that equals `name` apart from case.
std::optional<std::string> familyNamed(const std::string& name) {
  const std::string wanted = lower(name);
  for (const std::string& family : installedFamilies())
    if (lower(family) == wanted) return family;
  return std::nullopt;
}

// A font file of the family: the regular style first, then the size nearest
// the one asked for, then the widest coverage.
std::optional<std::pair<std::string, int>> fileOfFamily(const std::string& family,
                                                        std::optional<int> size) {
  const std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  const std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
      FcObjectSetBuild(FC_FILE, FC_INDEX, FC_PIXEL_SIZE, FC_WEIGHT, FC_SLANT, FC_CHARSET, nullptr));
  const FontSet fonts = listFonts(pattern.get(), objects.get());
  if (!fonts) return std::nullopt;
  using Score = std::tuple<int, int, double, long>;
  std::optional<Score> best;
  std::optional<std::pair<std::string, int>> chosen;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcPattern* font = fonts->fonts[i];
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    double pixels = 0;
    FcCharSet* charset = nullptr;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    const bool sized = FcPatternGetDouble(font, FC_PIXEL_SIZE, 0, &pixels) == FcResultMatch;
    const long coverage = FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch
                              ? static_cast<long>(FcCharSetCount(charset))
                              : 0;
    const Score score{std::abs(weight - FC_WEIGHT_REGULAR), slant,
                      sized ? std::abs(pixels - size.value_or(0)) : 0.0, -coverage};
    if (!best || score < *best) {
      best = score;
      chosen = std::pair{std::string(reinterpret_cast<const char*>(file)), index};
    }
  }
  return chosen;
}

std::vector<std::string> closestFamilies(const std::string& name) {
  const std::string wanted = lower(name);
  std::vector<std::pair<std::size_t, std::string>> ranked;
  for (const std::string& family : installedFamilies()) {
    const std::string candidate = lower(family);
    std::size_t distance = editDistance(wanted, candidate);
    if (!wanted.empty() && candidate.find(wanted) != std::string::npos) distance = 0;
    ranked.emplace_back(distance, family);
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> result;
  for (std::size_t i = 0; i < ranked.size() && i < 3; ++i) result.push_back(ranked[i].second);
  return result;
}

// The hollow box drawn for a missing character: one cell of the font, a row
// short of the line so that boxes on lines below stay apart, and taller than
// a digit so that it does not read as a zero.
Glyph boxGlyph(int advance, int lineHeight) {
  Glyph box;
  box.advance = std::max(advance, 4);
  box.width = box.advance - 1;
  box.rows = std::max(lineHeight - 1, 3);
  box.pixels.assign(pixelIndex(0, box.rows, box.width), 0);
  for (int y = 0; y < box.rows; ++y) {
    for (int x = 0; x < box.width; ++x) {
      const bool edge = x == 0 || y == 0 || x == box.width - 1 || y == box.rows - 1;
      box.pixels[pixelIndex(x, y, box.width)] = edge ? 1 : 0;
    }
  }
  return box;
}

std::string unreadableReason(const std::string& path, FT_Error error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::strerror(errno);
  if (std::filesystem::is_directory(path)) return "is a directory";
  const char* text = FT_Error_String(error);
  return std::string("not a font FreeType reads") +
         (text != nullptr ? std::string(" (") + text + ")" : "");
}

}  // namespace

const std::vector<ShortName>& shortNames() {
  static const std::vector<ShortName> names{
      {"fixed", "xfonts-base",
       "misc-fixed 5 x 8 (20 columns x 8 lines), --size 10, 12, 13: 6 x 10, 6 x 12, 6 x 13"},
      {"spleen", "fonts-spleen", "Spleen 5 x 8, --size 12, 16, 24, 32, 64: larger cells"},
      {"builtin", "", "the built-in 8 x 8 font of the window"},
  };
  return names;
}

std::vector<std::string> installedFamilies() {
  static const std::vector<std::string> families = [] {
    std::set<std::string> found;
    const std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    const std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, nullptr));
    const FontSet fonts = listFonts(pattern.get(), objects.get());
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
      FcChar8* family = nullptr;
      for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch;
           ++n)
        found.emplace(reinterpret_cast<const char*>(family));
    }
    return std::vector<std::string>(found.begin(), found.end());
  }();
  return families;
}

Font::Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;
Font::~Font() = default;

bool Font::isBlank(char32_t character) {
  return character == U' ' || character == U'\t' || character == 0xA0 || character == 0x1680 ||
         (character >= 0x2000 && character <= 0x200B) || character == 0x202F ||
         character == 0x205F || character == 0x3000 || character == 0xFEFF;
}

Font Font::open(const std::string& name, std::optional<int> size) {
  Font font;
  font.sizeAsked_ = size;
  std::string path;
  int faceIndex = 0;
  if (name == "builtin") {
    font.sizes_ = {8};
    font.box_ = boxGlyph(8, 8);
    return font;
  }
  const std::span<const SizedFile> files = shortNameFiles(name);
  std::vector<int> fileSizes;
  for (const SizedFile& file : files) fileSizes.push_back(file.size);
  if (!files.empty()) {
    path = std::string(kMiscFonts) + files[nearest(fileSizes, size)].file;
  } else if (name.find('/') != std::string::npos || std::filesystem::exists(name)) {
    path = name;
  } else if (const auto family = familyNamed(name)) {
    const auto file = fileOfFamily(*family, size);
    if (!file) throw FontError{FontError::Kind::Unknown, name, {}, {}, closestFamilies(name)};
    path = file->first;
    faceIndex = file->second;
  } else {
    throw FontError{FontError::Kind::Unknown, name, {}, {}, closestFamilies(name)};
  }

  font.path_ = path;
  font.face_ = std::make_unique<Face>();
  Face& face = *font.face_;
  if (FT_Init_FreeType(&face.library) != 0)
    throw FontError{FontError::Kind::Unreadable, name, path, "FreeType did not start", {}};
  if (std::filesystem::is_directory(path))
    throw FontError{FontError::Kind::Unreadable, name, path, "is a directory", {}};
  if (const FT_Error error = FT_New_Face(face.library, path.c_str(), faceIndex, &face.face))
    throw FontError{FontError::Kind::Unreadable, name, path, unreadableReason(path, error), {}};
  FT_Select_Charmap(face.face, FT_ENCODING_UNICODE);

  font.scalable_ = FT_IS_SCALABLE(face.face);
  if (font.scalable_) {
    if (!size) throw FontError{FontError::Kind::NeedsSize, name, path, {}, {}};
    if (FT_Set_Pixel_Sizes(face.face, 0, static_cast<FT_UInt>(*size)) != 0)
      throw FontError{FontError::Kind::Unreadable, name, path, "no such size", {}};
    font.sizeUsed_ = *size;
  } else {
    if (face.face->num_fixed_sizes <= 0)
      throw FontError{FontError::Kind::Unreadable, name, path, "has no sizes", {}};
    for (int i = 0; i < face.face->num_fixed_sizes; ++i)
      font.sizes_.push_back(face.face->available_sizes[i].height);
    const std::size_t chosen = nearest(font.sizes_, size);
    if (FT_Select_Size(face.face, static_cast<FT_Int>(chosen)) != 0)
      throw FontError{FontError::Kind::Unreadable, name, path, "no size can be selected", {}};
    font.sizeUsed_ = font.sizes_[chosen];
    // A short name has its sizes in files of their own: those are the font's sizes.
    if (!files.empty()) font.sizes_ = fileSizes;
  }
  const FT_Size_Metrics& metrics = face.face->size->metrics;
  font.ascent_ = static_cast<int>((metrics.ascender + 63) >> 6);
  const int descent = static_cast<int>((-metrics.descender + 63) >> 6);
  font.lineHeight_ = font.scalable_ ? std::max(font.ascent_ + descent,
                                               static_cast<int>((metrics.height + 32) >> 6))
                                    : font.ascent_ + descent;
  const Glyph* digit = font.glyph(U'0');
  font.box_ =
      boxGlyph(digit != nullptr ? digit->advance : (font.sizeUsed_ + 1) / 2, font.lineHeight_);
  return font;
}

Glyph Font::load(char32_t character, bool& found) const {
  Glyph glyph;
  found = false;
  if (!face_) {
    const std::string_view text = Zeichensatz(character);
    glyph.advance = glyph.width = glyph.rows = 8;
    glyph.pixels.assign(64, 0);
    const auto columns = parseGlyph(text);
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 8; ++y)
        glyph.pixels[pixelIndex(x, y, 8)] = static_cast<std::uint8_t>(
            (static_cast<unsigned>(columns[static_cast<std::size_t>(x)]) >> y) & 1U);
    found = text != kBlankGlyph || isBlank(character);
    return glyph;
  }
  FT_Face face = face_->face;
  const FT_UInt index = FT_Get_Char_Index(face, character);
  if (index == 0) return glyph;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return glyph;
  const FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
    return glyph;
  found = true;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  glyph.left = slot->bitmap_left;
  glyph.top = ascent_ - slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.pixels.assign(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows),
                      0);
  for (int y = 0; y < glyph.rows; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    for (int x = 0; x < glyph.width; ++x) {
      const bool lit = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                           ? ((row[x / 8] >> (7 - x % 8)) & 1) != 0
                           : row[x] >= 128;
      glyph.pixels[pixelIndex(x, y, glyph.width)] = lit ? 1 : 0;
    }
  }
  return glyph;
}

const Glyph* Font::glyph(char32_t character) const {
  auto cached = cache_.find(character);
  if (cached == cache_.end()) {
    bool found = false;
    Glyph loaded = load(character, found);
    const bool drawsSomething =
        std::any_of(loaded.pixels.begin(), loaded.pixels.end(), [](auto p) { return p != 0; });
    std::optional<Glyph> entry;
    if (found && (drawsSomething || isBlank(character))) entry = std::move(loaded);
    cached = cache_.emplace(character, std::move(entry)).first;
  }
  return cached->second ? &*cached->second : nullptr;
}

std::vector<char32_t> Font::characters() const {
  std::vector<char32_t> result;
  if (!face_) {
    for (char32_t c = 0x20; c < 0x7F; ++c)
      if (c == U' ' || Zeichensatz(c) != kBlankGlyph) result.push_back(c);
    return result;
  }
  FT_UInt index = 0;
  for (FT_ULong c = FT_Get_First_Char(face_->face, &index); index != 0;
       c = FT_Get_Next_Char(face_->face, c, &index))
    result.push_back(static_cast<char32_t>(c));
  return result;
}

}  // namespace dogs::typeset
