#pragma once
// Small GIF89a files made in the tests (Qt can read GIFs but not write them).

#include <string>
#include <utility>
#include <vector>

namespace dogs::testing {

struct GifFrame {
  std::vector<int> pixels;  // indices 0..3: black, white, mid grey, red
  int delay = -1;           // in 1/100 s; negative: no graphic control block
  // Where the image lies on the screen; a width of 0: the whole screen.
  int left = 0, top = 0, width = 0, height = 0;
  int disposal = 1;  // with a control block: 1 keep, 2 restore to background, 3 to previous
  int transparent = -1;     // with a control block: the index not drawn; negative: none
  bool interlaced = false;  // the rows stored in the four passes (pixels stay in screen order)
};

// One image per frame over a four-colour global table. The LZW data sends a
// clear code before every pixel, so every code is three bits wide and no
// table is ever built. `extras` adds a looping application block, a comment
// before each image and a local colour table (the same colours) to each.
inline std::string gif(int width, int height, const std::vector<GifFrame>& frames,
                       bool extras = false) {
  std::string data = "GIF89a";
  auto u16 = [&data](int v) {
    data += static_cast<char>(v & 0xFF);
    data += static_cast<char>(v >> 8);
  };
  const std::string colours("\x00\x00\x00\xFF\xFF\xFF\x80\x80\x80\xFF\x00\x00", 12);
  u16(width);
  u16(height);
  data += std::string("\x81\x00\x00", 3) + colours;
  if (extras) data += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
  for (const GifFrame& frame : frames) {
    if (extras) data += std::string("\x21\xFE\x05hello\x00", 9);
    if (frame.delay >= 0) {
      data += std::string("\x21\xF9\x04", 3);  // graphic control: the disposal, transparency
      data += static_cast<char>(frame.disposal << 2 | (frame.transparent >= 0 ? 1 : 0));
      u16(frame.delay);
      data += static_cast<char>(frame.transparent >= 0 ? frame.transparent : 0);
      data += '\x00';
    }
    data += '\x2C';
    u16(frame.left);
    u16(frame.top);
    u16(frame.width > 0 ? frame.width : width);
    u16(frame.width > 0 ? frame.height : height);
    const char interlace = frame.interlaced ? '\x40' : '\x00';
    data += extras ? std::string(1, static_cast<char>('\x81' | interlace)) + colours
                   : std::string(1, interlace);
    data += '\x02';  // LZW minimum code size
    std::string codes;
    unsigned bits = 0;
    int used = 0;
    auto put = [&](unsigned code) {
      bits |= code << used;
      used += 3;
      while (used >= 8) {
        codes += static_cast<char>(bits & 0xFF);
        bits >>= 8;
        used -= 8;
      }
    };
    std::vector<int> stored = frame.pixels;
    if (frame.interlaced) {
      const int w = frame.width > 0 ? frame.width : width;
      const int h = frame.width > 0 ? frame.height : height;
      stored.clear();
      for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int row = start; row < h; row += step)
          stored.insert(stored.end(), frame.pixels.begin() + row * w,
                        frame.pixels.begin() + (row + 1) * w);
    }
    for (const int p : stored) {
      put(4);  // clear
      put(static_cast<unsigned>(p));
    }
    put(5);  // end of information
    if (used > 0) codes += static_cast<char>(bits & 0xFF);
    for (std::size_t i = 0; i < codes.size(); i += 255) {
      const std::string block = codes.substr(i, 255);
      data += static_cast<char>(block.size());
      data += block;
    }
    data += '\x00';
  }
  data += '\x3B';
  return data;
}

}  // namespace dogs::testing
