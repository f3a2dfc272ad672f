#include "convert/frame_formats.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <limits>
#include <optional>

#include "convert/c_lexer.h"

namespace dogs::convert {
namespace {

int outputWidth(bool visibleOnly) { return visibleOnly ? kVisibleWidth : kFrameWidth; }

std::string hexByte(std::uint8_t value) {
  char text[5];
  std::snprintf(text, sizeof text, "0x%02x", static_cast<unsigned>(value));
  return text;
}

std::string upper(std::string_view name) {
  std::string result(name);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// Words a C or C++ compiler would not take as an array's name, and the
// names the generated file itself needs.
// clang-format off
constexpr std::string_view kReserved[] = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break",
    "case", "catch", "char", "char8_t", "char16_t", "char32_t", "class", "co_await", "co_return",
    "co_yield", "compl", "concept", "const", "const_cast", "consteval", "constexpr", "constinit",
    "continue", "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum",
    "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline",
    "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr",
    "operator", "or", "or_eq", "private", "protected", "public", "register",
    "reinterpret_cast", "requires", "restrict", "return", "short", "signed", "sizeof", "static",
    "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local",
    "throw", "true", "try", "typedef", "typeid", "typename", "typeof", "union", "unsigned",
    "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq", "main",
    "uint8_t", "uint16_t", "uint32_t"};
// clang-format on

// ---- Reading C source.

// An integer literal as C reads it, suffixes u and l allowed.
std::optional<unsigned long> integerValue(std::string_view token) {
  while (!token.empty() && (token.back() == 'u' || token.back() == 'U' || token.back() == 'l' ||
                            token.back() == 'L')) {
    token.remove_suffix(1);
  }
  int base = 10;
  if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
    base = 16;
    token.remove_prefix(2);
  } else if (token.size() > 2 && token[0] == '0' && (token[1] == 'b' || token[1] == 'B')) {
    base = 2;
    token.remove_prefix(2);
  } else if (token.size() > 1 && token[0] == '0') {
    base = 8;
    token.remove_prefix(1);
  }
  if (token.empty()) return std::nullopt;
  unsigned long value = 0;
  for (const char c : token) {
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    if (digit >= base) return std::nullopt;
    value = value * static_cast<unsigned long>(base) + static_cast<unsigned long>(digit);
    if (value > 0xFFFFFFFFUL) return std::nullopt;
  }
  return value;
}

bool is(const Token& token, char c) {
  return token.kind == Token::Punctuation && token.text[0] == c;
}

// A token as an error shows it: a long literal cut short (never inside a
// UTF-8 character).
std::string shown(std::string_view text) {
  constexpr std::size_t kLongest = 40;
  if (text.size() <= kLongest) return std::string(text);
  std::size_t cut = kLongest;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

// Reads the numbers of the initialiser whose "{" the lexer has just passed,
// each at most `largest`, handing each one to `take`. Returns what is wrong,
// if anything.
template <typename Take>
std::optional<ReadError> readNumbers(Lexer& lexer, unsigned long largest, Take take) {
  int depth = 1;
  for (Token token = lexer.next(); token.kind != Token::End; token = lexer.next()) {
    if (is(token, '{')) {
      ++depth;
    } else if (is(token, '}')) {
      if (--depth == 0) return std::nullopt;
    } else if (is(token, ',')) {
      continue;
    } else if (token.kind == Token::Number) {
      const std::optional<unsigned long> value = integerValue(token.text);
      if (!value) return ReadError{ReadProblem::unexpectedToken, shown(token.text)};
      if (*value > largest) {
        return ReadError{ReadProblem::valueOutOfRange, std::string(token.text), largest};
      }
      take(*value);
    } else {
      return ReadError{ReadProblem::unexpectedToken, shown(token.text)};
    }
  }
  return ReadError{ReadProblem::openNumberList};
}

// Follows the declarations of a C file up to the next initialiser "= {" and
// tells the name it is for: the first word followed by "[" in the
// declaration (`logo` in `uint8_t logo[3][1024] UNUSED = {`), else the last
// word before the "=" (`x` in `x = {`).
class Declarations {
 public:
  explicit Declarations(Lexer& lexer) : lexer_(lexer) {}

  // Moves past the next initialiser's "{"; false at the end of the source.
  bool nextInitialiser(std::string_view& name) {
    for (Token token = lexer_.next(); token.kind != Token::End; token = lexer_.next()) {
      if (is(token, '{') && is(previous_, '=')) {
        name = arrayName_.empty() ? lastWord_ : arrayName_;
        forget();
        return true;
      }
      if (is(token, ';') || is(token, '{') || is(token, '}')) {
        forget();
      } else if (token.kind == Token::Word) {
        lastWord_ = token.text;
      } else if (is(token, '[') && previous_.kind == Token::Word && arrayName_.empty()) {
        arrayName_ = previous_.text;
      }
      previous_ = token;
    }
    return false;
  }

 private:
  void forget() {
    arrayName_ = {};
    lastWord_ = {};
    previous_ = {Token::End, {}};
  }

  Lexer& lexer_;
  Token previous_{Token::End, {}};
  std::string_view arrayName_;
  std::string_view lastWord_;
};

// Passes over the rest of an initialiser whose "{" the lexer has just passed.
void skipInitialiser(Lexer& lexer) {
  int depth = 1;
  for (Token token = lexer.next(); token.kind != Token::End; token = lexer.next()) {
    if (is(token, '{')) ++depth;
    if (is(token, '}') && --depth == 0) return;
  }
}

}  // namespace

std::string lcdData(std::span<const Frame> frames) {
  std::string data;
  data.reserve(frames.size() * kFrameSize);
  for (const Frame& frame : frames) data.append(frame.bytes.begin(), frame.bytes.end());
  return data;
}

std::string pbmData(const FrameBytes& bytes, bool visibleOnly) {
  const int width = outputWidth(visibleOnly);
  std::string data = "P4\n" + std::to_string(width) + " " + std::to_string(kFrameHeight) + "\n";
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x0 = 0; x0 < width; x0 += 8) {
      unsigned packed = 0;
      for (int x = x0; x < std::min(width, x0 + 8); ++x) {
        if (isLit(bytes, x, y)) packed |= 0x80U >> (x - x0);
      }
      data.push_back(static_cast<char>(packed));
    }
  }
  return data;
}

std::string xbmData(const FrameBytes& bytes, bool visibleOnly, std::string_view name) {
  const int width = outputWidth(visibleOnly);
  const std::string id(name);
  std::string data = "#define " + id + "_width " + std::to_string(width) + "\n#define " + id +
                     "_height " + std::to_string(kFrameHeight) + "\nstatic unsigned char " + id +
                     "_bits[] = {\n";
  for (int y = 0; y < kFrameHeight; ++y) {
    data += "  ";
    for (int x0 = 0; x0 < width; x0 += 8) {
      unsigned packed = 0;
      for (int x = x0; x < std::min(width, x0 + 8); ++x) {
        if (isLit(bytes, x, y)) packed |= 1U << (x - x0);
      }
      data += hexByte(static_cast<std::uint8_t>(packed));
      const bool last = y == kFrameHeight - 1 && x0 + 8 >= width;
      data += last ? "" : (x0 + 8 >= width ? "," : ", ");
    }
    data += "\n";
  }
  data += "};\n";
  return data;
}

std::string cSourceData(std::span<const Frame> frames, std::string_view name, bool header) {
  const std::string id(name);
  const std::string macro = upper(name);
  const std::size_t count = frames.size();
  const bool several = count > 1;

  std::string data = "/* " + id + ": " + std::to_string(count) +
                     (several ? " pictures" : " picture") +
                     " for a 102 x 64 LCD with 128 x 64 display memory, written by dogs102-usb.\n"
                     " * Page layout: byte = page * 128 + column; bit n of a byte is pixel row\n"
                     " * page * 8 + n (bit 0 the page's top row); a set bit is a lit, dark pixel.\n"
                     " * Only columns 0..101 are visible. */\n";
  if (header) data += "#ifndef " + macro + "_H\n#define " + macro + "_H\n";
  data += "\n#include <stdint.h>\n\n";
  data += "#define " + macro + "_WIDTH 128\n";
  data += "#define " + macro + "_HEIGHT 64\n";
  if (several) data += "#define " + macro + "_FRAMES " + std::to_string(count) + "\n";
  // An array that a file includes but does not use must not fail -Werror.
  data += "\n#if defined(__GNUC__)\n#define " + macro +
          "_UNUSED __attribute__((unused))\n#else\n#define " + macro + "_UNUSED\n#endif\n\n";

  data += "static const uint8_t " + id + (several ? "[" + macro + "_FRAMES]" : "") + "[1024] " +
          macro + "_UNUSED = {\n";
  for (std::size_t f = 0; f < count; ++f) {
    const std::string indent = several ? "    " : "  ";
    if (several) data += "  {\n";
    for (int page = 0; page < kFrameHeight / 8; ++page) {
      data += indent + "/* " + (several ? "frame " + std::to_string(f + 1) + ", " : "") + "page " +
              std::to_string(page) + " */\n";
      for (int line = 0; line < kFrameWidth / 16; ++line) {
        data += indent;
        for (int k = 0; k < 16; ++k) {
          const std::size_t index = byteIndex(line * 16 + k, page * 8);
          data += hexByte(frames[f].bytes[index]);
          const bool lastOfFrame = index == kFrameSize - 1;
          if (!lastOfFrame) data += k == 15 ? "," : ", ";
        }
        data += "\n";
      }
    }
    if (several) data += f + 1 < count ? "  },\n" : "  }\n";
  }
  data += "};\n";

  if (several) {
    // 16 bits hold every delay up to 65,535 ms; a longer one needs 32.
    const bool wide = std::any_of(frames.begin(), frames.end(),
                                  [](const Frame& frame) { return frame.delayMs > 0xFFFF; });
    data += "\nstatic const " + std::string(wide ? "uint32_t " : "uint16_t ") + id +
            "_delays_ms[" + macro + "_FRAMES] " + macro + "_UNUSED = {";
    for (std::size_t f = 0; f < count; ++f) {
      data += (f == 0 ? "" : ", ") + std::to_string(frames[f].delayMs);
    }
    data += "};\n";
  }
  if (header) data += "\n#endif\n";
  return data;
}

std::string cIdentifier(std::string_view stem) {
  std::string id;
  for (std::size_t i = 0; i < stem.size(); ++i) {
    const auto c = static_cast<unsigned char>(stem[i]);
    if (c >= 0x80) {
      // One '_' for a whole UTF-8 sequence: skip its continuation bytes.
      while (i + 1 < stem.size() && (static_cast<unsigned char>(stem[i + 1]) & 0xC0) == 0x80) ++i;
      id += '_';
    } else {
      id += isIdentifierChar(static_cast<char>(c)) ? static_cast<char>(c) : '_';
    }
  }
  if (id.empty()) return "image";
  if (std::isdigit(static_cast<unsigned char>(id[0])) != 0) id.insert(0, 1, '_');
  if (std::find(std::begin(kReserved), std::end(kReserved), id) != std::end(kReserved)) id += '_';
  // '_' with a capital or a second '_' starts the implementation's own names
  // (_Bool, _Static_assert, __func__), and so does the upper-case macro name
  // of any '_' and a letter: such a name gets a plain start.
  if (id.size() > 1 && id[0] == '_' &&
      (id[1] == '_' || std::isalpha(static_cast<unsigned char>(id[1])) != 0)) {
    id.insert(0, "image");
  }
  return id;
}

ReadResult readLcd(std::string_view data) {
  ReadResult result;
  if (data.empty()) {
    result.error = ReadError{ReadProblem::emptyFile};
    return result;
  }
  if (data.size() % kFrameSize != 0) {
    result.error = ReadError{ReadProblem::lcdSize, {}, data.size()};
    return result;
  }
  for (std::size_t offset = 0; offset < data.size(); offset += kFrameSize) {
    Frame frame;
    std::transform(data.begin() + static_cast<std::ptrdiff_t>(offset),
                   data.begin() + static_cast<std::ptrdiff_t>(offset + kFrameSize),
                   frame.bytes.begin(), [](char c) { return static_cast<std::uint8_t>(c); });
    result.frames.push_back(frame);
  }
  return result;
}

ReadResult readCSource(std::string_view source) {
  ReadResult result;
  if (source.empty()) {
    result.error = ReadError{ReadProblem::emptyFile};
    return result;
  }
  Lexer lexer(source);
  Declarations declarations(lexer);
  std::string_view name;
  if (!declarations.nextInitialiser(name)) {
    result.error = ReadError{ReadProblem::noNumberList};
    return result;
  }
  // The bytes go straight into frames: a frame is begun at every 1024th.
  std::size_t count = 0;
  result.error = readNumbers(lexer, 255, [&](unsigned long value) {
    if (count % kFrameSize == 0) result.frames.emplace_back();
    result.frames.back().bytes[count % kFrameSize] = static_cast<std::uint8_t>(value);
    ++count;
  });
  if (result.ok() && (count == 0 || count % kFrameSize != 0)) {
    result.error = ReadError{ReadProblem::numberCount, {}, count};
  }
  if (!result.ok()) {
    result.frames.clear();
    return result;
  }

  // Delays, from the array named after the frames' array with "_delays_ms"
  // added, wherever it has its initialiser after them.
  const std::string delaysName = std::string(name) + "_delays_ms";
  while (declarations.nextInitialiser(name)) {
    if (name != delaysName) {
      skipInitialiser(lexer);
      continue;
    }
    // Written into the frames as they come; only counted past the last frame.
    std::size_t delays = 0;
    result.error =
        readNumbers(lexer, std::numeric_limits<int>::max(), [&](unsigned long value) {
          if (delays < result.frames.size() && value > 0) {
            result.frames[delays].delayMs = static_cast<int>(value);
          }
          ++delays;
        });
    if (result.ok() && delays != result.frames.size()) {
      result.error = ReadError{ReadProblem::delayCount, {}, delays, result.frames.size()};
    }
    if (!result.ok()) result.frames.clear();
    return result;
  }
  return result;
}

}  // namespace dogs::convert
