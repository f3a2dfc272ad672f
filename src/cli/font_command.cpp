// `font`: a glyph table for firmware, as a C header with its drawing function.
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringDecoder>
#include <sstream>

#include "cli/bridge_command.h"
#include "cli/commands.h"
#include "cli/font_options.h"
#include "convert/frame_formats.h"
#include "files/file_layer.h"
#include "typeset/font_table.h"

namespace dogs::cli {
namespace {

// QT_TRANSLATE_NOOP only marks these strings for translation and leaves them in English here, so
// they have to be translated where they are shown.
const CommandHelp kHelp{
    "font FONT OUTPUT.h [--size PX] [--chars TEXT] [--chars-from FILE] [--range A-B]... "
    "[--name NAME]",
    QT_TRANSLATE_NOOP(
        "cli",
        "Writes a glyph table of FONT for firmware: each glyph's code point, advance, offsets\n"
        "and its columns as page bytes (bit 0 the top row), sorted for a binary search, a\n"
        "hollow box for the characters it lacks, and NAME_draw(frame, x, y, utf8), which\n"
        "draws a line into a 1024-byte page frame as text --font does. The characters: those\n"
        "of --chars, of --chars-from and of every --range together; none given: 0x20-0x7E.\n"
        "OUTPUT - writes to standard output."),
    QT_TRANSLATE_NOOP(
        "cli",
        "  --size PX            pixel size (as for text --font)\n"
        "  --chars TEXT         these characters\n"
        "  --chars-from FILE    exactly the characters used in a UTF-8 text file (- standard\n"
        "                       input)\n"
        "  --range A-B          code points A to B (decimal, 0x.. or U+..); repeatable\n"
        "  --name NAME          C name of the table (default: from OUTPUT), made a C\n"
        "                       identifier as convert --name does\n")};

// The options carry empty descriptions because their help is written out in kHelp. A new option
// therefore needs a line there as well as a place in the list that runFont hands to the parser.
const QCommandLineOption kSize("size", "", "px");
const QCommandLineOption kChars("chars", "", "text");
const QCommandLineOption kCharsFrom("chars-from", "", "file");
const QCommandLineOption kRange("range", "", "a-b");
const QCommandLineOption kName("name", "", "name");

// Reads one end of a range, in hexadecimal after 0x or U+ in either case and in decimal otherwise:
// "U+20AC" loses its prefix, and "20AC" in base 16 gives 8364, while "65" gives 65. Empty or
// malformed text gives nullopt.
std::optional<char32_t> parseCodePoint(QString text) {
  int base = 10;
  if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ||
      text.startsWith(QLatin1String("U+"), Qt::CaseInsensitive)) {
    text = text.mid(2);
    base = 16;
  }
  bool ok = false;
  const uint value = text.toUInt(&ok, base);
  // toUInt accepts a leading plus sign itself, so it is refused separately: without that test
  // "+65" and "U++41" would pass. The upper bound is the last Unicode code point.
  if (!ok || text.startsWith(QLatin1Char('+')) || value > 0x10FFFF) return std::nullopt;
  return static_cast<char32_t>(value);
}

// Leaves out the control characters (below 0x20, 0x7F, and 0x80 to 0x9F), so that the line breaks
// and tabs of a text do not ask for glyphs. Ranges do not pass through this test.
bool wantedCharacter(char32_t character) {
  return character >= 0x20 && character != 0x7F && !(character >= 0x80 && character < 0xA0);
}

// Goes through UTF-32, so that a character beyond U+FFFF, which QString holds as two surrogates,
// counts as one.
void addCharacters(typeset::CharacterSet& wanted, const QString& text) {
  for (const char32_t character : text.toStdU32String())
    if (wantedCharacter(character)) wanted.insert(character);
}

// The characters a UTF-8 text file uses, read piece by piece: memory for one
// piece and one bit a code point, whatever the file's size.
std::optional<FileError> addCharactersFrom(typeset::CharacterSet& wanted, const QString& path,
                                           Console& console) {
  // One element for each code point, 0 to 0x10FFFF. UTF-16 text cannot express a higher one, so
  // the decoded characters index it without a range check.
  std::vector<bool> used(0x110000, false);
  // The decoder lives outside the callback because it keeps its state between pieces: when the
  // three bytes of a euro sign are split by a piece's end, the next call completes the character.
  QStringDecoder decoder(QStringDecoder::Utf8);
  auto failure = readTextFile(path, console, [&](QByteArrayView piece) {
    const QString text = decoder.decode(piece);
    for (const char32_t character : QStringView(text).toUcs4()) used[character] = true;
  });
  // The set is filled only after the whole input was read, so a failure leaves `wanted` as it was.
  if (failure) return failure;
  for (char32_t character = 0; character < used.size(); ++character)
    if (used[character] && wantedCharacter(character)) wanted.insert(character);
  return std::nullopt;
}

// The table's C name from --name or OUTPUT's name, made as convert makes its
// names, and never with a leading underscore: NAME_bitmaps at file scope and
// the guard NAME_FONT_H would then be names reserved to the compiler.
std::string tableName(const QString& stem) {
  // Handled before the conversion, since front() below needs a name that is not empty.
  if (stem.isEmpty()) return "font";
  std::string name = convert::cIdentifier(stem.toStdString());
  // For example, "_small" becomes "font_small".
  if (name.front() == '_') name.insert(0, "font");
  return name;
}

// Drops the directory and the last suffix only: "out/my.font.h" gives "my.font", which tableName
// then turns into an identifier. A name such as ".h" leaves an empty stem, for which tableName
// falls back to "font".
QString defaultStem(const QString& output) {
  if (output == QLatin1String("-")) return QStringLiteral("font");
  return QFileInfo(output).completeBaseName();
}

}  // namespace

int runFont(const QStringList& arguments, Console& console, const CommandContext&) {
  QCommandLineParser parser;
  for (const auto& option : {kSize, kChars, kCharsFrom, kRange, kName}) parser.addOption(option);
  // A status here ends the command with that exit code; an empty optional means that the arguments
  // were parsed and the work goes on.
  if (const auto status = parseCommand(parser, arguments, console, kHelp, false)) return *status;
  const QString word = QStringLiteral("font");
  const QStringList positional = parser.positionalArguments();
  if (positional.size() != 2)
    return usageError(console, word, QCoreApplication::translate("cli", "give FONT and OUTPUT.h"));
  const QString& output = positional[1];

  QString error;
  // readPixelSize returns nullopt both for a missing --size and for a refused one, so only the
  // error text tells them apart.
  const std::optional<int> size = readPixelSize(parser, kSize, error);
  if (!error.isEmpty()) return usageError(console, word, error);
  const QString name = QString::fromStdString(
      tableName(parser.isSet(kName) ? parser.value(kName) : defaultStem(output)));

  typeset::CharacterSet wanted;
  for (const QString& range : parser.values(kRange)) {
    const QStringList ends = range.split(QLatin1Char('-'));
    // Without a dash, the single code point is both ends: "U+20AC" asks for one character. A dash
    // with nothing on one side leaves an empty end, which parseCodePoint refuses.
    const auto first = parseCodePoint(ends.value(0));
    const auto last = ends.size() == 2 ? parseCodePoint(ends.value(1)) : first;
    // The order matters: both ends are known to exist before they are compared, and the
    // subtraction comes after the test for reversed ends because it is unsigned and would wrap. A
    // single range holds at most 65536 code points; 0x41-0x5A gives 26.
    if (ends.size() > 2 || !first || !last || *last < *first || *last - *first > 0xFFFF)
      return usageError(console, word,
                        QCoreApplication::translate(
                            "cli", "--range %1: give A-B, code points in decimal, 0x.. or U+..")
                            .arg(range));
    // The loop ends because parseCodePoint keeps the last code point at or below 0x10FFFF, far
    // from where char32_t would wrap.
    for (char32_t code = *first; code <= *last; ++code) wanted.insert(code);
  }
  for (const QString& chars : parser.values(kChars)) addCharacters(wanted, chars);
  int status = kExitOk;
  for (const QString& path : parser.values(kCharsFrom)) {
    if (const auto failure = addCharactersFrom(wanted, path, console)) {
      console.error(
          QCoreApplication::translate("cli", "%1: %2: %3").arg(word, path, failure->reason));
      return kExitFile;
    }
  }
  // Tests the options and not the set: a --chars-from file without usable characters leaves the
  // set empty and does not bring in the default range.
  if (!parser.isSet(kRange) && !parser.isSet(kChars) && !parser.isSet(kCharsFrom))
    for (char32_t code = 0x20; code <= 0x7E; ++code) wanted.insert(code);

  // On failure openFont has already reported the reason and put the exit code into `status`.
  const auto font = openFont(word, positional[0], size, console, status);
  if (!font) return status;
  // The header is built in memory first, so a table that proves too large leaves the output
  // untouched.
  std::ostringstream header;
  // Names the font as it was given, then its file unless the path is empty, then the size really
  // used, which for a bitmap font can differ from --size.
  const std::string description = positional[0].toStdString() +
                                  (font->path().empty() ? "" : " (" + font->path() + ")") + ", " +
                                  std::to_string(font->sizeUsed()) + " px";
  const typeset::FontTable table =
      typeset::writeFontTable(header, *font, wanted, name.toStdString(), description);
  if (table.tooLarge) {
    return usageError(
        console, word,
        QCoreApplication::translate("cli",
                                    "the table would hold more than %1 MB of glyphs: ask for fewer "
                                    "characters or a smaller size")
            .arg(typeset::kMaxTableBitmapBytes / (std::size_t{1024} * 1024)));
  }
  // Missing characters are reported but are not a failure: the table is still written and the exit
  // status does not change.
  if (!table.missing.empty())
    console.error(QCoreApplication::translate("cli", "font: not in the font, drawn as the box: %1")
                      .arg(characterList(table.missing)));

  const QByteArray bytes = QByteArray::fromStdString(header.str());
  if (output == QLatin1String("-")) {
    if (!console.writeOut(bytes)) {
      console.error(QCoreApplication::translate("cli", "font: cannot write to standard output"));
      return kExitFile;
    }
    return kExitOk;
  }
  // The file layer's rules: a device, a pipe or a link to one is refused and
  // left as it is; a regular file is replaced as a whole.
  if (const auto failure = writeFileAtomically(output, bytes)) {
    console.error(QCoreApplication::translate("cli", "font: %1: %2").arg(output, failure->reason));
    return kExitFile;
  }
  return kExitOk;
}

}  // namespace dogs::cli
