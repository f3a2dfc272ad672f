#pragma once
// Image files: the 1024 bytes of Bildpuffer, raw and in order, in the program's
// own directory under the name the user types plus ".lcd".

#include <string>

#include "image/frame_buffer.h"
#include "services/drawing_surface.h"
#include "services/host_services.h"

namespace dogs {

inline constexpr const char* kImageSuffix = ".lcd";
inline constexpr const char* kFileNamePrompt = "Dateinamen";

// Program directory, separator, the name as typed, ".lcd".
std::string imageFilePath(const std::string& directory, const std::string& name);

// Asks for a name and writes Bildpuffer to the file, replacing it atomically.
// Cancel or an empty name writes nothing; failures are reported in a message.
void Dateispeichern(HostServices& host, const Bildpuffer& image);

// Shows the empty grid, asks for a name and loads the file into Bildpuffer,
// drawing its lit pixels. Cancel or an empty name opens nothing; a missing or
// unreadable file is reported and leaves the buffer cleared. Never creates a file.
void Dateiladen(HostServices& host, DrawingSurface& surface, Bildpuffer& image);

}  // namespace dogs
