#pragma once
// Where image files are saved and loaded from.

#include <QString>
#include <optional>

#include "files/file_layer.h"

namespace dogs {

struct ImageDirectory {
  QString path;               // without a trailing separator
  bool createOnSave = false;  // the data directory: made, with parents, before saving
};

// The explicit directory (--image-dir) when one is given, as an absolute path; it
// is used as it is and never created, so a mistyped name fails on saving with
// "Verzeichnis nicht vorhanden" instead of making a stray directory.
// Otherwise the program's directory if the user may create files in it (a build
// folder, a copy in the home directory); otherwise, for an installed program,
// $XDG_DATA_HOME/dogs102-usb/images (~/.local/share/dogs102-usb/images).
// Creates nothing.
ImageDirectory chooseImageDirectory(const QString& programDirectory,
                                    const QString& explicitDirectory);

// Creates the directory with its parents when createOnSave is set (new
// directories get 0700); call before saving. The error's reason begins with
// "Bildverzeichnis kann nicht angelegt werden".
std::optional<FileError> ensureImageDirectory(const ImageDirectory& directory);

}  // namespace dogs
