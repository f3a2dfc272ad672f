/*
 * Opens fonts and reads text input for the commands, turning what goes wrong into translated
 * messages and exit codes. openFont catches the font layer's exceptions, reports them on the
 * console itself and leaves the exit code in `status`, so its caller only has to return.
 * readTextFile and readPixelSize print nothing: they hand the failure back and leave the reporting
 * to the caller. Text arrives through a callback in pieces of at most 64 KiB, so the input is
 * never held whole in memory here.
 */
#include "cli/font_options.h"

#include <QCoreApplication>
#include <QStringList>

#include "cli/numbers.h"

namespace dogs::cli {

namespace {

// The reasons typeset gives in English for a font it cannot open; others
// (the system's and FreeType's) are shown as they are.
constexpr const char* kFontReasons[] = {
    QT_TRANSLATE_NOOP("cli", "font metrics too large"),
    QT_TRANSLATE_NOOP("cli", "its glyphs have a pixel mode this program does not read"),
    QT_TRANSLATE_NOOP("cli", "is a directory"),
    QT_TRANSLATE_NOOP("cli", "has no sizes"),
    QT_TRANSLATE_NOOP("cli", "no such size"),
    QT_TRANSLATE_NOOP("cli", "no size can be selected"),
};

// Compares the whole text, so a reason reworded in the font layer no longer matches its entry in
// kFontReasons and is shown untranslated.
QString fontReason(const std::string& reason) {
  for (const char* known : kFontReasons)
    if (reason == known) return QCoreApplication::translate("cli", known);
  return QString::fromStdString(reason);
}

}  // namespace

std::optional<typeset::Font> openFont(const QString& word, const QString& name,
                                      std::optional<int> size, Console& console, int& status) {
  try {
    typeset::Font font = typeset::Font::open(name.toStdString(), size);
    // A bitmap font comes only in fixed sizes, so another size may have been chosen. That is a
    // notice and not a failure: the font is still returned and `status` is not touched.
    if (size && !font.scalable() && font.sizeUsed() != *size) {
      QStringList sizes;
      for (const int each : font.sizes()) sizes << QString::number(each);
      console.error(
          QCoreApplication::translate("cli", "%1: %2 has no size %3; using %4 (sizes: %5)")
              .arg(word, name)
              .arg(*size)
              .arg(font.sizeUsed())
              .arg(sizes.join(QStringLiteral(", "))));
    }
    return font;
  } catch (const typeset::FontError& error) {
    // Each case sets `status` before leaving the switch, because the caller returns it as the exit
    // code when no font comes back. A new kind of error needs a case that does the same.
    switch (error.kind) {
      case typeset::FontError::Kind::Unknown: {
        QStringList shortNames;
        for (const auto& known : typeset::shortNames()) shortNames << QString::fromUtf8(known.name);
        QStringList families;
        for (const std::string& family : error.suggestions)
          families << QString::fromStdString(family);
        console.error(
            QCoreApplication::translate("cli", "%1: unknown font \"%2\"").arg(word, name));
        console.error(QCoreApplication::translate(
                          "cli", "short names: %1; closest families: %2; see: dogs102-usb fonts")
                          .arg(shortNames.join(QStringLiteral(", ")),
                               families.isEmpty() ? QStringLiteral("-")
                                                  : families.join(QStringLiteral(", "))));
        status = kExitUsage;
        break;
      }
      case typeset::FontError::Kind::NeedsSize:
        console.error(
            QCoreApplication::translate("cli", "%1: %2 is a scalable font: give --size PX")
                .arg(word, name));
        status = kExitUsage;
        break;
      // Shows the path from the error and not the name given, since a short name or a family does
      // not tell which file failed.
      case typeset::FontError::Kind::Unreadable:
        console.error(QCoreApplication::translate("cli", "%1: %2: %3")
                          .arg(word, QString::fromStdString(error.path), fontReason(error.reason)));
        status = kExitFile;
        break;
    }
    return std::nullopt;
  }
}

QString characterList(const std::vector<char32_t>& characters) {
  // A message for people: the first ones named, the rest counted.
  constexpr std::size_t kNamed = 50;
  QStringList parts;
  // Stops at the limit, and the rest is only counted below: 60 characters give 50 names and "10
  // more".
  for (std::size_t i = 0; i < characters.size() && i < kNamed; ++i) {
    const char32_t character = characters[i];
    // Pads to at least four hexadecimal digits and lets longer codes stand: U+00E4, but U+1F600.
    const QString code =
        QStringLiteral("U+%1").arg(static_cast<uint>(character), 4, 16, QLatin1Char('0')).toUpper();
    // A control character is shown by its code alone, as printing it could upset the terminal or
    // break the line.
    const bool printable =
        character >= 0x20 && character != 0x7F && !(character >= 0x80 && character < 0xA0);
    parts << (printable ? QStringLiteral("%1 (%2)").arg(QString::fromUcs4(&character, 1), code)
                        : code);
  }
  if (characters.size() > kNamed) {
    const int more = static_cast<int>(characters.size() - kNamed);
    parts << QCoreApplication::translate("cli", "%n more", nullptr, more);
  }
  return parts.join(QStringLiteral(", "));
}

std::optional<FileError> readTextFile(const QString& path, Console& console,
                                      const std::function<void(QByteArrayView)>& take) {
  constexpr qint64 kPiece = qint64{64} * 1024;
  if (path == QLatin1String("-")) {
    // The length of standard input is not known beforehand, so the limit is checked against a
    // running total, before the piece is handed on.
    for (qint64 total = 0;;) {
      const QByteArray piece = console.readIn(kPiece);
      total += piece.size();
      if (total > kMaxTextFileBytes) return FileError{path, tooLargeReason(kMaxTextFileBytes)};
      take(piece);
      // A piece shorter than asked for marks the end of the input. When the length is an exact
      // multiple of 64 KiB, or zero, the last piece is empty and `take` is still called with it,
      // so a callback has to accept an empty view.
      if (piece.size() < kPiece) return std::nullopt;
    }
  }
  RegularFile file(path);
  if (file.error()) return file.error();
  // Refuses a file that is too large before reading any of it. The total is counted again in the
  // loop because a file can grow while it is read.
  if (file.size() > kMaxTextFileBytes) return FileError{path, tooLargeReason(kMaxTextFileBytes)};
  // One buffer serves all the reads, so the view given to `take` holds its bytes only during that
  // call; a callback that needs them later must copy them.
  QByteArray piece(kPiece, Qt::Uninitialized);
  for (qint64 total = 0;;) {
    const qint64 n = file.read(piece.data(), kPiece);
    if (n < 0) return file.error();
    if (n == 0) return std::nullopt;
    total += n;
    if (total > kMaxTextFileBytes) return FileError{path, tooLargeReason(kMaxTextFileBytes)};
    take(QByteArrayView(piece.constData(), n));
  }
}

// The range 1 to 255 also makes the narrowing to int harmless. Since nullopt stands for two
// outcomes, callers must look at `error` before taking it as "no size given".
std::optional<int> readPixelSize(const QCommandLineParser& parser, const QCommandLineOption& option,
                                 QString& error) {
  const auto size = readWholeNumber(parser, option, 1, 255, error);
  if (!size) return std::nullopt;
  return static_cast<int>(*size);
}

}  // namespace dogs::cli
