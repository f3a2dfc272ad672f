#pragma once
// dogs102-usb convert INPUT OUTPUT [--threshold N] [--dither MODE] [--invert]
//                     [--visible] [--name NAME]
//
// Converts a picture, an animated GIF, a .lcd file or C source into display
// bits and writes them in the format of OUTPUT's extension (.png, .pbm, .xbm,
// .lcd, .h, .c); OUTPUT "-" writes the raw .lcd bytes to standard output. Needs
// no display and never touches the bridge.
//
// Exit status kExitOk, kExitUsage (bad option or value, unknown output
// format) or kExitFile (input unreadable, output unwritable), with exactly one
// line on standard error naming the file and what is wrong.

#include <QStringList>

#include "cli/console.h"

namespace dogs::cli {

// arguments[0] is the program's name, the rest what followed "convert".
int runConvert(const QStringList& arguments, Console& console);

}  // namespace dogs::cli
