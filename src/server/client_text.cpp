/*
 * Turns a client's bytes into characters, one sequence at a time, checking each as it goes. A
 * single bad sequence decides for the whole text: what was decoded so far is thrown away and every
 * byte becomes one character. Empty input gives empty text.
 */
#include "server/client_text.h"

namespace dogs::server {

std::u32string decodeClientText(std::string_view bytes) {
  std::u32string text;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    int length = lead < 0x80             ? 1
                 : (lead & 0xE0) == 0xC0 ? 2
                 : (lead & 0xF0) == 0xE0 ? 3
                 : (lead & 0xF8) == 0xF0 ? 4
                                         : 0;
    char32_t value = length == 1   ? lead
                     : length == 2 ? lead & 0x1F
                     : length == 3 ? lead & 0x0F
                                   : lead & 0x07;
    // A stray continuation byte has length 0, and a sequence cut off at the end fails here before
    // anything past the end is read.
    bool valid = length > 0 && i + static_cast<std::size_t>(length) <= bytes.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      // For C3 A4 the lead leaves 3 and the next byte 0x24, so 3 << 6 | 0x24 gives 0xE4, an a
      // umlaut.
      value = value << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not UTF-8.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (valid)
      valid = value >= kSmallest[length] && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    if (!valid) {  // the whole text as Latin-1
      text.clear();
      for (const char byte : bytes) text += static_cast<char32_t>(static_cast<unsigned char>(byte));
      return text;
    }
    text += value;
    i += static_cast<std::size_t>(length);
  }
  return text;
}

}  // namespace dogs::server
