// A font file as `text --font FILE` and `font FILE` take it: opened, a block
// of text laid out and drawn (wrapped or not, aligned, with tabs, line ends
// and bytes that are not UTF-8), its characters listed and a table written.
// The input's last byte picks the size and the block's options.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "typeset/font.h"
#include "typeset/font_table.h"
#include "typeset/layout.h"

namespace {

// The text drawn: Latin-1, Cyrillic and Greek (for legacy encodings), a tab,
// CR LF, bytes that are not UTF-8, and a word longer than any line.
std::u32string sampleText() {
  std::string bytes =
      "Grüße 12:34 -5 °C €\tx\r\nЖук ёж Ωμέγα\n\xC3(\x80\xED\xA0\x80\xF4\x90\x80\x80 ";
  bytes += std::string(300, 'w');
  return dogs::typeset::decodeUtf8(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::u32string text = sampleText();
  const std::uint8_t choice = size > 0 ? data[size - 1] : 0;
  // FreeType reads the font from a file: one in memory.
  const int fd = memfd_create("font", MFD_CLOEXEC);
  if (fd < 0) return 0;
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  try {
    const dogs::typeset::Font font = dogs::typeset::Font::open(path, 1 + choice % 64);
    dogs::typeset::PageFrame frame{};
    dogs::typeset::BlockOptions options;
    options.x = (choice >> 3) % 3 == 0 ? 0 : 50;
    options.y = (choice >> 3) % 3 == 2 ? 60 : 0;
    options.wrap = (choice & 0x40) != 0;
    options.align =
        (choice & 0x80) != 0 ? dogs::typeset::Align::Center : dogs::typeset::Align::Left;
    options.invert = (choice & 0x20) != 0;
    dogs::typeset::drawBlock(frame, font, text, options);
    std::ostringstream table;
    const std::vector<char32_t> characters = font.characters();
    dogs::typeset::CharacterSet wanted(text.begin(), text.end());
    for (std::size_t i = 0; i < characters.size() && i < 64; ++i) wanted.insert(characters[i]);
    dogs::typeset::writeFontTable(table, font, wanted, "fuzz", "a fuzzed font");
  } catch (const dogs::typeset::FontError&) {
  }
  close(fd);
  return 0;
}
