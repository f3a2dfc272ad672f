#include "library/png_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <new>
#include <span>

namespace dogs {
namespace {

constexpr int kWidth = ControllerModel::kVisibleWidth;
constexpr int kHeight = ControllerModel::kVisibleHeight;
constexpr int kRowBytes = (kWidth + 7) / 8;

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// One chunk: length, type, data, and the CRC over type and data.
void appendChunk(std::vector<std::uint8_t>& out, const char (&type)[5],
                 std::span<const std::uint8_t> data) {
  appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(type[i]));
  out.insert(out.end(), data.begin(), data.end());
  const auto crc = crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> pictureAsPng(const ControllerModel& model) {
  // Each row: filter type 0 (none), then the pixels, most significant bit
  // first; the padding bits after the last pixel are 0.
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(kHeight * (kRowBytes + 1)), 0);
  for (int y = 0; y < kHeight; ++y) {
    const auto row = static_cast<std::size_t>(y * (kRowBytes + 1)) + 1;
    for (int x = 0; x < kWidth; ++x) {
      if (model.visiblePixel(x, y)) continue;  // lit: black, bit 0
      rows[row + static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    throw std::bad_alloc();  // compress2 fails only for want of memory here
  }
  packed.resize(packedSize);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  appendBigEndian(header, kWidth);
  appendBigEndian(header, kHeight);
  header.insert(header.end(), {
                                  1,  // bit depth
                                  0,  // colour type: greyscale
                                  0,  // compression: deflate
                                  0,  // filter method: adaptive
                                  0,  // no interlace
                              });
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", packed);
  appendChunk(png, "IEND", {});
  return png;
}

int writePictureAsPng(const std::string& path, const ControllerModel& model) {
  const std::vector<std::uint8_t> png = pictureAsPng(model);
  // A name of our own beside the target, so that the rename stays on one file system.
  static std::atomic<unsigned> counter{0};
  const std::string temporary =
      path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  // Created as any new file (0666 less the umask), never through an existing one.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int error = 0;
  std::span<const std::uint8_t> left(png);
  while (!left.empty() && error == 0) {
    const ssize_t n = ::write(fd, left.data(), left.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
    } else {
      left = left.subspan(static_cast<std::size_t>(n));
    }
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temporary.c_str());
  return error;
}

}  // namespace dogs
