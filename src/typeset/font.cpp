#include "typeset/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#include FT_MODULE_H
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <tuple>

#include "text/glyphs.h"

namespace dogs::typeset {

namespace {

// What FreeType may hold for one font: a glyph of the largest size accepted
// needs well under a megabyte, a font with every Unicode character a few.
// A damaged file that asks for more (a bitmap of a gigabyte) fails instead.
constexpr std::size_t kMaxFreeTypeBlock = std::size_t{16} * 1024 * 1024;
constexpr std::size_t kMaxFreeTypeMemory = std::size_t{64} * 1024 * 1024;
// Each block carries its size in front, aligned as malloc aligns.
constexpr std::size_t kBlockHeader = alignof(std::max_align_t);

// The bytes FreeType holds for one font.
struct MemoryBudget {
  std::size_t held = 0;
};

}  // namespace

struct Font::Face {
  MemoryBudget budget;
  FT_MemoryRec_ memory{&budget, nullptr, nullptr, nullptr};  // functions set where opened
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // A font in a legacy encoding (KOI8-R, ISO 8859-5, ...): its code for each
  // Unicode character it has. Empty for a font with a Unicode charmap.
  std::map<char32_t, FT_ULong> legacyCodes;
  Face() = default;
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  Face(Face&&) = delete;
  Face& operator=(Face&&) = delete;
  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_Library(library);
  }
};

namespace {

MemoryBudget& budgetOf(FT_Memory memory) { return *static_cast<MemoryBudget*>(memory->user); }

void* headed(void* raw, std::size_t size) {
  if (raw == nullptr) return nullptr;
  std::memcpy(raw, &size, sizeof size);
  return static_cast<unsigned char*>(raw) + kBlockHeader;
}

std::size_t blockSize(void* block) {
  std::size_t size = 0;
  std::memcpy(&size, static_cast<unsigned char*>(block) - kBlockHeader, sizeof size);
  return size;
}

bool withinLimits(const MemoryBudget& budget, std::size_t size, std::size_t freed) {
  return size <= kMaxFreeTypeBlock && budget.held - freed + size <= kMaxFreeTypeMemory;
}

void* allocateForFreeType(FT_Memory memory, long size) {
  MemoryBudget& budget = budgetOf(memory);
  const auto wanted = static_cast<std::size_t>(std::max(size, 1L));
  if (!withinLimits(budget, wanted, 0)) return nullptr;
  // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): FreeType frees through freeForFreeType
  void* block = headed(std::malloc(kBlockHeader + wanted), wanted);
  if (block != nullptr) budget.held += wanted;
  return block;
}

void freeForFreeType(FT_Memory memory, void* block) {
  if (block == nullptr) return;
  budgetOf(memory).held -= blockSize(block);
  // NOLINTNEXTLINE(cppcoreguidelines-no-malloc)
  std::free(static_cast<unsigned char*>(block) - kBlockHeader);
}

void* reallocateForFreeType(FT_Memory memory, long, long size, void* block) {
  if (block == nullptr) return allocateForFreeType(memory, size);
  MemoryBudget& budget = budgetOf(memory);
  const std::size_t old = blockSize(block);
  const auto wanted = static_cast<std::size_t>(std::max(size, 1L));
  if (!withinLimits(budget, wanted, old)) return nullptr;
  void* raw = std::realloc(  // NOLINT(cppcoreguidelines-no-malloc)
      static_cast<unsigned char*>(block) - kBlockHeader, kBlockHeader + wanted);
  void* moved = headed(raw, wanted);
  if (moved != nullptr) budget.held = budget.held - old + wanted;
  return moved;
}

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

// The largest glyph or cell the program takes, in pixels: larger ones come
// from damaged fonts and would cost memory and time for nothing on 102 x 64.
constexpr int kMaxMetric = 255;
constexpr const char* kMetricsTooLarge = "font metrics too large";

bool withinMetrics(int value) { return value >= -kMaxMetric && value <= kMaxMetric; }

// The pixels of one glyph slot's bitmap in a pixel mode the program reads.
struct BitmapReader {
  const FT_Bitmap& bitmap;

  // Whether the mode is one of those read below.
  static bool reads(unsigned char mode) {
    return mode == FT_PIXEL_MODE_MONO || mode == FT_PIXEL_MODE_GRAY ||
           mode == FT_PIXEL_MODE_GRAY2 || mode == FT_PIXEL_MODE_GRAY4 ||
           mode == FT_PIXEL_MODE_LCD || mode == FT_PIXEL_MODE_LCD_V;
  }
  // The glyph's size in pixels: an LCD bitmap has three samples to a pixel.
  int width() const {
    const auto samples = static_cast<int>(bitmap.width);
    return bitmap.pixel_mode == FT_PIXEL_MODE_LCD ? samples / 3 : samples;
  }
  int rows() const {
    const auto samples = static_cast<int>(bitmap.rows);
    return bitmap.pixel_mode == FT_PIXEL_MODE_LCD_V ? samples / 3 : samples;
  }
  // Row y of the samples as stored; a negative pitch stores the rows bottom up.
  const unsigned char* row(int y) const {
    const std::ptrdiff_t pitch = bitmap.pitch;
    const unsigned char* top =
        pitch < 0 ? bitmap.buffer - pitch * (static_cast<std::ptrdiff_t>(bitmap.rows) - 1)
                  : bitmap.buffer;
    return top + static_cast<std::ptrdiff_t>(y) * pitch;
  }
  // A level of 0 to 255 for sample (x, y).
  unsigned level(int x, int y) const {
    const unsigned char* samples = row(y);
    const auto column = static_cast<std::size_t>(x);
    switch (bitmap.pixel_mode) {
      case FT_PIXEL_MODE_MONO:
        return ((samples[column / 8] >> (7 - column % 8)) & 1U) * 255U;
      case FT_PIXEL_MODE_GRAY2:
        return ((samples[column / 4] >> (6 - 2 * (column % 4))) & 3U) * 85U;
      case FT_PIXEL_MODE_GRAY4:
        return ((samples[column / 2] >> (4 - 4 * (column % 2))) & 15U) * 17U;
      default:
        return samples[column];
    }
  }
  // Lit from half the range up; an LCD pixel by the mean of its three samples.
  bool lit(int x, int y) const {
    if (bitmap.buffer == nullptr) return false;  // a glyph with a size but no bitmap
    unsigned sum = 0;
    switch (bitmap.pixel_mode) {
      case FT_PIXEL_MODE_LCD:
        for (int i = 0; i < 3; ++i) sum += level(3 * x + i, y);
        return sum >= 3 * 128;
      case FT_PIXEL_MODE_LCD_V:
        for (int i = 0; i < 3; ++i) sum += level(x, 3 * y + i);
        return sum >= 3 * 128;
      default:
        return level(x, y) >= 128;
    }
  }
};

// The iconv name of a bitmap font's legacy encoding ("KOI8-R", "ISO8859-5"),
// or nothing for Unicode (ISO 10646 and ISO 8859-1, which FreeType maps).
std::optional<std::string> legacyEncoding(FT_Face face) {
  const char* encoding = nullptr;
  const char* registry = nullptr;
  if (FT_Get_BDF_Charset_ID(face, &encoding, &registry) != 0 || encoding == nullptr ||
      registry == nullptr)
    return std::nullopt;
  const std::string name = lower(registry);
  if (name == "iso10646" || (name == "iso8859" && std::string(encoding) == "1"))
    return std::nullopt;
  return std::string(registry) + "-" + encoding;
}

// The Unicode characters of a one-byte legacy encoding and their codes.
std::map<char32_t, FT_ULong> legacyCodes(const std::string& encoding) {
  std::map<char32_t, FT_ULong> codes;
  iconv_t convert = iconv_open("UTF-32LE", encoding.c_str());
  // iconv's failure is (iconv_t)-1.
  if (convert == reinterpret_cast<iconv_t>(-1)) return codes;  // NOLINT(performance-no-int-to-ptr)
  for (unsigned code = 0; code < 256; ++code) {
    char in = static_cast<char>(code);
    std::array<unsigned char, 8> out{};
    char* from = &in;
    auto* to = reinterpret_cast<char*>(out.data());
    std::size_t inLeft = 1;
    std::size_t outLeft = out.size();
    iconv(convert, nullptr, nullptr, nullptr, nullptr);
    if (iconv(convert, &from, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1) ||
        out.size() - outLeft != 4)
      continue;
    const char32_t character = static_cast<char32_t>(out[0]) | static_cast<char32_t>(out[1]) << 8 |
                               static_cast<char32_t>(out[2]) << 16 |
                               static_cast<char32_t>(out[3]) << 24;
    codes.emplace(character, code);
  }
  iconv_close(convert);
  return codes;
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
  const auto unreadable = [&](const std::string& reason) {
    return FontError{FontError::Kind::Unreadable, name, path, reason, {}};
  };
  face.memory.alloc = allocateForFreeType;
  face.memory.free = freeForFreeType;
  face.memory.realloc = reallocateForFreeType;
  if (FT_New_Library(&face.memory, &face.library) != 0) throw unreadable("FreeType did not start");
  FT_Add_Default_Modules(face.library);
  if (std::filesystem::is_directory(path)) throw unreadable("is a directory");
  if (const FT_Error error = FT_New_Face(face.library, path.c_str(), faceIndex, &face.face))
    throw unreadable(unreadableReason(path, error));
  if (FT_Select_Charmap(face.face, FT_ENCODING_UNICODE) != 0 && face.face->num_charmaps > 0) {
    // A bitmap font in a legacy encoding: its one charmap holds the encoding's
    // codes, reached through the Unicode characters they stand for.
    if (const auto encoding = legacyEncoding(face.face)) {
      face.legacyCodes = legacyCodes(*encoding);
      FT_Set_Charmap(face.face, face.face->charmaps[0]);
    }
  }

  font.scalable_ = FT_IS_SCALABLE(face.face);
  if (font.scalable_) {
    if (!size) throw FontError{FontError::Kind::NeedsSize, name, path, {}, {}};
    if (FT_Set_Pixel_Sizes(face.face, 0, static_cast<FT_UInt>(*size)) != 0)
      throw unreadable("no such size");
    font.sizeUsed_ = *size;
  } else {
    if (face.face->num_fixed_sizes <= 0) throw unreadable("has no sizes");
    for (int i = 0; i < face.face->num_fixed_sizes; ++i)
      font.sizes_.push_back(face.face->available_sizes[i].height);
    const std::size_t chosen = nearest(font.sizes_, size);
    if (FT_Select_Size(face.face, static_cast<FT_Int>(chosen)) != 0)
      throw unreadable("no size can be selected");
    font.sizeUsed_ = font.sizes_[chosen];
    // A short name has its sizes in files of their own: those are the font's sizes.
    if (!files.empty()) font.sizes_ = fileSizes;
  }
  const FT_Size_Metrics& metrics = face.face->size->metrics;
  const FT_Pos ascender = (metrics.ascender + 63) >> 6;
  const FT_Pos descender = (-metrics.descender + 63) >> 6;
  const FT_Pos height = (metrics.height + 32) >> 6;
  if (!withinMetrics(static_cast<int>(std::clamp<FT_Pos>(ascender, -1024, 1024))) ||
      !withinMetrics(static_cast<int>(std::clamp<FT_Pos>(descender, -1024, 1024))) ||
      (font.scalable_ && height > FT_Pos{2} * kMaxMetric))
    throw unreadable(kMetricsTooLarge);
  font.ascent_ = static_cast<int>(ascender);
  const int descent = static_cast<int>(descender);
  font.lineHeight_ = font.scalable_ ? std::max(font.ascent_ + descent, static_cast<int>(height))
                                    : font.ascent_ + descent;
  if (!font.scalable_) {
    // A bitmap font's glyphs are all looked at now, so that a damaged one is
    // refused here and not halfway through drawing.
    for (FT_Long index = 0; index < face.face->num_glyphs; ++index) {
      switch (font.loadIndex(static_cast<unsigned>(index), nullptr)) {
        case Loaded::TooLarge:
          throw unreadable(kMetricsTooLarge);
        case Loaded::UnreadableMode:
          throw unreadable("its glyphs have a pixel mode this program does not read");
        case Loaded::Missing:
        case Loaded::Found:
          break;
      }
    }
  }
  const Glyph* digit = font.glyph(U'0');
  font.box_ =
      boxGlyph(digit != nullptr ? digit->advance : (font.sizeUsed_ + 1) / 2, font.lineHeight_);
  return font;
}

Font::Loaded Font::loadIndex(unsigned index, Glyph* glyph) const {
  FT_Face face = face_->face;
  const auto failed = [](FT_Error error) {
    return error == FT_Err_Out_Of_Memory ? Loaded::TooLarge : Loaded::Missing;
  };
  if (const FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO))
    return failed(error);
  const FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP)
    if (const FT_Error error = FT_Render_Glyph(slot, FT_RENDER_MODE_MONO)) return failed(error);
  const FT_Bitmap& bitmap = slot->bitmap;
  if (!BitmapReader::reads(bitmap.pixel_mode)) return Loaded::UnreadableMode;
  const BitmapReader reader{bitmap};
  const FT_Pos advance = (slot->advance.x + 32) >> 6;
  const FT_Pos top = static_cast<FT_Pos>(ascent_) - slot->bitmap_top;
  if (advance < -kMaxMetric || advance > kMaxMetric || !withinMetrics(slot->bitmap_left) ||
      top < -kMaxMetric || top > kMaxMetric || reader.width() > kMaxMetric ||
      reader.rows() > kMaxMetric)
    return Loaded::TooLarge;
  if (glyph == nullptr) return Loaded::Found;
  glyph->advance = static_cast<int>(advance);
  glyph->left = slot->bitmap_left;
  glyph->top = static_cast<int>(top);
  glyph->width = reader.width();
  glyph->rows = reader.rows();
  glyph->pixels.assign(pixelIndex(0, glyph->rows, glyph->width), 0);
  for (int y = 0; y < glyph->rows; ++y)
    for (int x = 0; x < glyph->width; ++x)
      glyph->pixels[pixelIndex(x, y, glyph->width)] = reader.lit(x, y) ? 1 : 0;
  return Loaded::Found;
}

Font::Loaded Font::load(char32_t character, Glyph& glyph) const {
  if (!face_) {
    const std::string_view text = Zeichensatz(character);
    glyph.advance = glyph.width = glyph.rows = 8;
    glyph.pixels.assign(64, 0);
    const auto columns = parseGlyph(text);
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 8; ++y)
        glyph.pixels[pixelIndex(x, y, 8)] = static_cast<std::uint8_t>(
            (static_cast<unsigned>(columns[static_cast<std::size_t>(x)]) >> y) & 1U);
    return text != kBlankGlyph || isBlank(character) ? Loaded::Found : Loaded::Missing;
  }
  FT_ULong code = character;
  if (!face_->legacyCodes.empty()) {
    const auto legacy = face_->legacyCodes.find(character);
    if (legacy == face_->legacyCodes.end()) return Loaded::Missing;
    code = legacy->second;
  }
  const FT_UInt index = FT_Get_Char_Index(face_->face, code);
  if (index == 0) return Loaded::Missing;
  return loadIndex(index, &glyph);
}

const Glyph* Font::glyph(char32_t character) const {
  auto cached = cache_.find(character);
  if (cached == cache_.end()) {
    Glyph loaded;
    // A scalable font's glyph too large or in a mode not read stands as missing.
    const Loaded result = load(character, loaded);
    // A character the font lacks is looked up again when asked for (cheaply),
    // so that asking for every code point fills no memory.
    if (result == Loaded::Missing) return nullptr;
    const bool found = result == Loaded::Found;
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
  if (!face_->legacyCodes.empty()) {
    for (const auto& [character, code] : face_->legacyCodes)
      if (FT_Get_Char_Index(face_->face, code) != 0) result.push_back(character);
    return result;
  }
  FT_UInt index = 0;
  for (FT_ULong c = FT_Get_First_Char(face_->face, &index); index != 0;
       c = FT_Get_Next_Char(face_->face, c, &index))
    result.push_back(static_cast<char32_t>(c));
  return result;
}

}  // namespace dogs::typeset
