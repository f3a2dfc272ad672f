#pragma once
// The file formats that hold display bits, written to and read from memory:
//
// - .lcd: the frames' 1024 bytes one after another.
// - .pbm: binary P4, 128 x 64 (102 x 64 visible-only), 1 = black = lit.
// - .xbm: as GIMP writes it, rows of bytes, least significant bit leftmost.
// - .h / .c: C source in the display's own page layout, ready for firmware.
//
// PBM and XBM hold one frame each; .lcd and C source hold any number.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/frame.h"
#include "convert/messages.h"

namespace dogs::convert {

std::string lcdData(std::span<const Frame> frames);
std::string pbmData(const FrameBytes& bytes, bool visibleOnly);
std::string xbmData(const FrameBytes& bytes, bool visibleOnly, std::string_view name);

// One frame: `static const uint8_t name[1024]`. Several: `name[NAME_FRAMES][1024]`
// and `static const uint16_t name_delays_ms[NAME_FRAMES]` (`uint32_t` when a
// delay is longer than 65,535 ms, so that it compiles). A comment names each
// page. The arrays carry an "unused" attribute on GNU compilers so that a file
// which includes the output without using every array still compiles with
// -Wall -Wextra -Werror, as C and as C++. `header` adds an include guard.
std::string cSourceData(std::span<const Frame> frames, std::string_view name, bool header);

// A C identifier from a file's stem: letters, digits and '_' kept, every other
// character (a multi-byte UTF-8 character counts as one) becomes '_', a leading
// digit gets a '_' in front, a C or C++ keyword gets one behind; empty gives "image".
std::string cIdentifier(std::string_view stem);

struct ReadResult {
  std::vector<Frame> frames;
  std::optional<ReadError> error;  // what is wrong, if anything
  bool ok() const { return !error; }
};

// N x 1024 bytes hold N frames; any other size, 0 included, is an error.
ReadResult readLcd(std::string_view data);

// The integers of the first initialiser "= { ... }" (nested braces flattened;
// decimal, hex, octal or binary), 1024 per frame; anything else in it, a
// character or string literal too, is an error. Comments and preprocessor
// lines are skipped, and of an #if group one branch is read: not one whose
// condition is a plain 0, else the first. Delays from the array named after
// the frames' array with "_delays_ms" added (`logo_delays_ms` for `logo`), if
// it follows; else, and for a delay of 0, 100 ms. The source is read token by
// token: only the frames are kept.
ReadResult readCSource(std::string_view source);

}  // namespace dogs::convert
