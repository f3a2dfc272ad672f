#pragma once
// Frames for `send`: the pictures of one input file, each with how long it
// stays before the next one.

#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "display/controller.h"

namespace dogs::cli {

struct Frame {
  std::array<std::uint8_t, kPageImageBytes> bytes{};  // the display's page layout
  std::chrono::milliseconds delay{0};                   // until the next frame
};

struct LoadedFrames {
  std::vector<Frame> frames;
  int status = 0;  // not kExitOk: the file could not be used; error says why
  QString error;
};

// How long a frame of a .lcd file stays.
inline constexpr std::chrono::milliseconds kLcdFrameDelay{100};

// The one place where `send` turns its input file into frames. Reads .lcd
// files: N x 1024 bytes, N frames of kLcdFrameDelay each. Any other name is an
// unknown format (kExitUsage); an unreadable, empty or ragged file kExitFile.
LoadedFrames loadFramesForSend(const QString& path);

}  // namespace dogs::cli
