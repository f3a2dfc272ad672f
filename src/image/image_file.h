#pragma once
// Image files: the 1024 bytes of Bildpuffer, raw and in order, named as the
// user types plus ".lcd".

#include <optional>
#include <string>

#include "image/frame_buffer.h"

namespace dogs {

inline constexpr const char* kImageSuffix = ".lcd";

// Directory, separator, the name as typed, ".lcd".
std::string imageFilePath(const std::string& directory, const std::string& name);

// Writes the image, replacing the file atomically. On failure the message to
// show ("Datei speichern fehlerhaft: <path>" and the reason).
std::optional<std::string> saveImageFile(const std::string& path, const Bildpuffer& image);

// Reads the file's first 1024 bytes into the image (a shorter file leaves the
// rest 0). On failure the image is unchanged and the message to show is returned.
std::optional<std::string> loadImageFile(const std::string& path, Bildpuffer& image);

}  // namespace dogs
