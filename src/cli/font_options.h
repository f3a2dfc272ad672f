#pragma once
// What text and font share: opening a font named on the command line, with its
// failures in the command line's words, naming characters for messages, and
// reading text files by the file layer's rules.

#include <QByteArrayView>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/console.h"
#include "files/file_layer.h"
#include "typeset/font.h"

namespace dogs::cli {

// Opens the font; on failure reports it and sets `status` (unknown name or a
// scalable font without a size: kExitUsage; an unreadable file: kExitFile).
// A bitmap font without the size asked for says which size it uses.
std::optional<typeset::Font> openFont(const QString& word, const QString& name,
                                      std::optional<int> size, Console& console, int& status);

// "ä (U+00E4), € (U+20AC)": each character as itself and by its code point;
// past the fiftieth, how many more.
QString characterList(const std::vector<char32_t>& characters);

// The largest text file read (--chars-from, --from), as for pictures.
inline constexpr qint64 kMaxTextFileBytes = qint64{256} * 1024 * 1024;

// Reads a text file, or standard input for "-", piece by piece into `take`,
// by the file layer's rules: a regular file of at most kMaxTextFileBytes; a
// pipe, a device or a socket is refused without being opened.
std::optional<FileError> readTextFile(const QString& path, Console& console,
                                      const std::function<void(QByteArrayView)>& take);

// --size: a whole number of pixels, 1 to 255. nullopt when not given or
// refused; `error` says why when refused.
std::optional<int> readPixelSize(const QCommandLineParser& parser, const QCommandLineOption& option,
                                 QString& error);

}  // namespace dogs::cli
