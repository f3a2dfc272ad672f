#include "convert/gif_delays.h"

#include <cstddef>
#include <cstdint>

#include "convert/frame.h"

namespace dogs::convert {
namespace {

class Blocks {
 public:
  explicit Blocks(std::string_view data) : data_(data) {}
  bool has(std::size_t count) const { return data_.size() - at_ >= count; }
  std::uint8_t byte(std::size_t offset = 0) const {
    return static_cast<std::uint8_t>(data_[at_ + offset]);
  }
  int word(std::size_t offset) const { return byte(offset) | (byte(offset + 1) << 8); }
  bool skip(std::size_t count) {
    if (!has(count)) return false;
    at_ += count;
    return true;
  }
  // A colour table of 2^(n+1) entries when the flags say there is one.
  bool skipColourTable(std::uint8_t flags) {
    return (flags & 0x80) == 0 || skip(std::size_t{3} * (std::size_t{2} << (flags & 0x07U)));
  }
  // Data sub-blocks up to and including the empty one that ends them.
  bool skipSubBlocks() {
    while (has(1)) {
      const std::size_t length = byte();
      if (!skip(1 + length)) return false;
      if (length == 0) return true;
    }
    return false;
  }

 private:
  std::string_view data_;
  std::size_t at_ = 0;
};

}  // namespace

std::optional<std::vector<int>> gifDelays(std::string_view data) {
  Blocks in(data);
  if (!in.has(13) || (data.substr(0, 6) != "GIF87a" && data.substr(0, 6) != "GIF89a")) {
    return std::nullopt;
  }
  const std::uint8_t screenFlags = in.byte(10);
  if (!in.skip(13) || !in.skipColourTable(screenFlags)) return std::nullopt;

  std::vector<int> delays;
  std::optional<int> pending;  // from a control block, for the next image
  while (in.has(1)) {
    const std::uint8_t introducer = in.byte();
    if (introducer == 0x3B) return delays;  // trailer
    if (introducer == 0x21) {
      if (!in.has(2)) return std::nullopt;
      if (in.byte(1) == 0xF9 && in.has(8) && in.byte(2) >= 4) pending = in.word(4) * 10;
      if (!in.skip(2) || !in.skipSubBlocks()) return std::nullopt;
    } else if (introducer == 0x2C) {
      if (!in.has(10)) return std::nullopt;
      const std::uint8_t imageFlags = in.byte(9);
      // Descriptor, local colour table, LZW code size, image data.
      if (!in.skip(10) || !in.skipColourTable(imageFlags) || !in.skip(1) || !in.skipSubBlocks()) {
        return std::nullopt;
      }
      delays.push_back(pending.value_or(0) > 0 ? *pending : kDefaultDelayMs);
      pending.reset();
    } else {
      return std::nullopt;
    }
  }
  return delays;  // no trailer: the images that are there
}

}  // namespace dogs::convert
