#include "cli/screenshot.h"

#include <array>
#include <cstdint>

namespace dogs::cli {
namespace {

std::uint32_t crc32(const QByteArray& bytes) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> entries{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
      entries[n] = c;
    }
    return entries;
  }();
  std::uint32_t c = 0xFFFFFFFFU;
  for (const char byte : bytes) c = table[(c ^ static_cast<std::uint8_t>(byte)) & 0xFFU] ^ (c >> 8);
  return c ^ 0xFFFFFFFFU;
}

void appendBigEndian(QByteArray& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.append(static_cast<char>((value >> shift) & 0xFFU));
}

// Length, type, data, and the CRC over type and data.
void appendChunk(QByteArray& png, const char* type, const QByteArray& data) {
  appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
  QByteArray typed(type);
  typed.append(data);
  png.append(typed);
  appendBigEndian(png, crc32(typed));
}

}  // namespace

QByteArray pictureAsPng(const ControllerModel& model) {
  constexpr int kWidth = ControllerModel::kVisibleWidth;
  constexpr int kHeight = ControllerModel::kVisibleHeight;
  constexpr int kRowBytes = (kWidth + 7) / 8;

  QByteArray header;
  appendBigEndian(header, kWidth);
  appendBigEndian(header, kHeight);
  header.append(char{1});  // bit depth
  header.append(char{0});  // colour type: greyscale, 1 = white
  header.append(char{0});  // compression: deflate
  header.append(char{0});  // filter method 0
  header.append(char{0});  // no interlace

  // Each row: filter type 0, then the pixels left to right, most significant bit first.
  QByteArray rows;
  for (int y = 0; y < kHeight; ++y) {
    rows.append(char{0});
    for (int byte = 0; byte < kRowBytes; ++byte) {
      unsigned bits = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int x = byte * 8 + bit;
        const bool white = x < kWidth && !model.visiblePixel(x, y);
        if (white) bits |= 0x80U >> bit;
      }
      rows.append(static_cast<char>(bits));
    }
  }
  // qCompress puts the length in four bytes before a zlib stream; PNG wants the stream alone.
  const QByteArray compressed = qCompress(rows, 9).mid(4);

  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", compressed);
  appendChunk(png, "IEND", {});
  return png;
}

}  // namespace dogs::cli
