// `fonts`: the short font names, the file behind each and what it covers.
#include <QCoreApplication>
#include <QStringList>

#include "cli/bridge_command.h"
#include "cli/commands.h"
#include "cli/font_options.h"

namespace dogs::cli {
namespace {

// The last string is empty because the command has no options of its own to describe.
const CommandHelp kHelp{
    "fonts",
    QT_TRANSLATE_NOOP(
        "cli",
        "Lists the short font names that text --font and font take, the file behind each\n"
        "and which characters it draws. Any font file or installed font family works too."),
    ""};

// The short names' summaries as the font layer words them, marked here for
// translation: that layer stays free of Qt. A summary changed there without
// a change here is shown untranslated.
[[maybe_unused]] const char* const kSummaries[] = {
    QT_TRANSLATE_NOOP(
        "cli",
        "misc-fixed 5 x 8 (20 columns x 8 lines), --size 10, 12, 13: 6 x 10, 6 x 12, 6 x 13"),
    QT_TRANSLATE_NOOP("cli", "Spleen 5 x 8, --size 12, 16, 24, 32, 64: larger cells"),
    QT_TRANSLATE_NOOP("cli", "the built-in 8 x 8 font of the window"),
};

// "ASCII", "Latin-1 60 of 95" or nothing, for one block of characters.
QString coverage(const typeset::Font& font, const QString& name, char32_t first, char32_t last,
                 char32_t skip = 0) {
  int drawn = 0;
  int all = 0;
  for (char32_t character = first; character <= last; ++character) {
    // Keeps a character out of both counts, so a font is not called incomplete for lacking it.
    // Latin-1 skips 0xAD, the soft hyphen, which leaves 94 of the 95 characters from 0xA1 to 0xFF.
    // The default of 0 skips nothing in a block that starts above it.
    if (character == skip) continue;
    ++all;
    drawn += font.glyph(character) != nullptr ? 1 : 0;
  }
  if (drawn == 0) return {};
  if (drawn == all) return name;
  return QCoreApplication::translate("cli", "%1 %2 of %3").arg(name).arg(drawn).arg(all);
}

}  // namespace

int runFonts(const QStringList& arguments, Console& console, const CommandContext&) {
  QCommandLineParser parser;
  if (const auto status = parseCommand(parser, arguments, console, kHelp, false)) return *status;
  if (const auto status = refuseArguments(parser, console, QStringLiteral("fonts"))) return *status;
  for (const typeset::ShortName& name : typeset::shortNames()) {
    // The negative width pads the name on the right to eight characters, so that the summaries
    // line up.
    console.print(QStringLiteral("%1  %2")
                      .arg(QString::fromUtf8(name.name), -8)
                      .arg(QCoreApplication::translate("cli", name.summary)));
    // The try block sits inside the loop, so a font that cannot be opened costs only its own entry
    // and the list goes on with the next name.
    try {
      // No size is given, so the coverage shown is that of the size the font layer picks by
      // itself.
      const typeset::Font font = typeset::Font::open(name.name, std::nullopt);
      int drawn = 0;
      // Blank characters are left out of the total, as they have a glyph but put nothing on the
      // display.
      for (const char32_t character : font.characters())
        drawn += font.glyph(character) != nullptr && !typeset::Font::isBlank(character) ? 1 : 0;
      QStringList covered;
      for (const QString& block : {coverage(font, QStringLiteral("ASCII"), 0x21, 0x7E),
                                   coverage(font, QStringLiteral("Latin-1"), 0xA1, 0xFF, 0xAD),
                                   coverage(font, QStringLiteral("€"), 0x20AC, 0x20AC)})
        if (!block.isEmpty()) covered << block;
      // An empty path marks a font that is part of the program and has no file to show.
      const QString file = font.path().empty() ? QCoreApplication::translate("cli", "built in")
                                               : QString::fromStdString(font.path());
      console.print(QCoreApplication::translate("cli", "          %1: %2 characters drawn; %3")
                        .arg(file)
                        .arg(drawn)
                        .arg(covered.isEmpty()
                                 ? QCoreApplication::translate("cli", "none of ASCII, Latin-1, €")
                                 : covered.join(QStringLiteral(", "))));
    } catch (const typeset::FontError& error) {
      // Shows the path if the error carries one and otherwise the name, with the package that
      // provides the font. This goes out as part of the list, and the command still ends with
      // kExitOk.
      console.print(
          QCoreApplication::translate("cli", "          not installed: %1 (Debian package %2)")
              .arg(QString::fromStdString(error.path.empty() ? error.name : error.path),
                   QString::fromUtf8(name.package)));
    }
  }
  console.print(QCoreApplication::translate(
      "cli", "Any other font: a file path (PCF, BDF, TTF, OTF) or an installed family (fc-list)."));
  return kExitOk;
}

}  // namespace dogs::cli
