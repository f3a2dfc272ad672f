// `text`: Start, optionally LCD loeschen, then either Textschreiben as the
// window writes the contents of its text field, or with --font the text laid
// out in that font and the pages it touches sent whole; close.
#include <QCoreApplication>
#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include "cli/bridge_command.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/font_options.h"
#include "cli/help.h"
#include "cli/numbers.h"
#include "text/glyphs.h"
#include "typeset/layout.h"

namespace dogs::cli {
namespace {

// Turns the TEXT argument or a file into bytes, decodes them and shows the result by one of two
// paths. Without --font the characters go to the session's writeText; with it they are drawn into
// a frame in memory, and the pages touched are sent from there. Options, file and font are dealt
// with before the session opens, so a failure there leaves the display alone. Characters that
// cannot be shown and text that is cut off are only reported on the console, and the command
// carries on.
const CommandHelp kHelp{
    "text [options] [--] TEXT | text [options] --from FILE",
    QT_TRANSLATE_NOOP(
        "cli",
        "Starts the display and writes TEXT. Without --font: from the top left in the\n"
        "built-in 8 x 8 font (capital letters and digits; 16 characters a line of which\n"
        "12 3/4 are visible, 8 lines), as the window's \"Textschreiben\" does. With --font:\n"
        "UTF-8 text in that font, lines split at line feeds and at the two characters \\n;\n"
        "the pages the text touches are sent whole, the others stay as they are. A\n"
        "character the font lacks, and bytes that are not UTF-8, are drawn as a hollow box\n"
        "and named; text cut at the edges is reported. A tab stops every eight cells.\n"
        "--from FILE takes the text from a file (up to 256 MB; - standard input). Quote\n"
        "TEXT when it holds spaces; put -- before a TEXT that starts with a dash."),
    ""};

// Built on first use, when the program's translation is in place.
struct TextOptions {
  // The one option of this command besides --font and --from that works without a font.
  QCommandLineOption clear{QStringLiteral("clear"),
                           QCoreApplication::translate("cli", "clear the display first")};
  // Its presence picks the path through runText; the layout options are refused without it.
  QCommandLineOption font{
      QStringLiteral("font"),
      QCoreApplication::translate("cli",
                                  "fixed, spleen, builtin (see `fonts`), a font file (PCF, BDF, "
                                  "TTF, OTF) or an installed font family"),
      QStringLiteral("font")};
  QCommandLineOption size{
      QStringLiteral("size"),
      QCoreApplication::translate("cli",
                                  "pixel size: needed for a scalable font; a bitmap font takes "
                                  "its nearest size (fixed: 8, 10, 12, 13)"),
      QStringLiteral("px")};
  QCommandLineOption at{
      QStringLiteral("at"),
      QCoreApplication::translate("cli", "top-left pixel of the text (default 0,0)"),
      QStringLiteral("x,y")};
  QCommandLineOption align{
      QStringLiteral("align"),
      QCoreApplication::translate("cli", "left, center or right within the visible 102 columns"),
      QStringLiteral("a")};
  QCommandLineOption wrap{
      QStringLiteral("wrap"),
      QCoreApplication::translate("cli", "break lines between words within the visible width")};
  QCommandLineOption invert{QStringLiteral("invert"),
                            QCoreApplication::translate("cli", "light text on lit pages")};
  QCommandLineOption from{
      QStringLiteral("from"),
      QCoreApplication::translate("cli",
                                  "the text from a UTF-8 file instead of TEXT (- standard input)"),
      QStringLiteral("file")};
};

const TextOptions& textOptions() {
  // A local static is built once, on the first call, and the reference stays valid until the
  // program ends.
  static const TextOptions options;
  return options;
}

// The characters of the text that the built-in font leaves blank, each once.
std::vector<char32_t> blankInBuiltIn(const std::u32string& text) {
  std::vector<char32_t> blank;
  for (const char32_t character : text) {
    // A character that is meant to be empty, such as a space, also has the blank glyph; isBlank
    // keeps it out of the warning.
    if (Zeichensatz(character) != kBlankGlyph || typeset::Font::isBlank(character)) continue;
    if (std::find(blank.begin(), blank.end(), character) == blank.end()) blank.push_back(character);
  }
  return blank;
}

// What readFontOptions gathers for openFont (the size) and drawBlock (the block). Fields whose
// option is absent keep their defaults.
struct FontRequest {
  std::optional<int> size;
  typeset::BlockOptions block;
};

// The options that shape text in a font; a usage error's status otherwise.
std::optional<int> readFontOptions(BridgeCommand& command, Console& console, FontRequest& request) {
  QCommandLineParser& parser = command.parser();
  QString error;
  request.size = readPixelSize(parser, textOptions().size, error);
  // An empty size is no failure in itself, so the error text is what tells a bad --size apart.
  if (!error.isEmpty()) return command.usageError(console, error);
  if (parser.isSet(textOptions().at)) {
    const QString at = parser.value(textOptions().at);
    const QStringList parts = at.split(QLatin1Char(','));
    // split keeps empty parts: "5" gives one part and "1,2,3" three, both refused here, while "5,"
    // gives two and is left for the number check of y.
    if (parts.size() != 2)
      return command.usageError(
          console,
          QCoreApplication::translate("cli", "--at %1: give X,Y, the top-left pixel").arg(at));
    // The last valid pixel is one less than the width: with 102 visible columns x runs from 0 to
    // 101.
    const auto x =
        parseWholeNumber(QStringLiteral("--at x"), parts[0], 0, typeset::kVisibleWidth - 1, error);
    // y is parsed only when x was valid, so that `error` still holds the message about x when both
    // are wrong.
    const auto y = x ? parseWholeNumber(QStringLiteral("--at y"), parts[1], 0,
                                        typeset::kVisibleHeight - 1, error)
                     : std::nullopt;
    if (!x || !y) return command.usageError(console, error);
    request.block.x = static_cast<int>(*x);
    request.block.y = static_cast<int>(*y);
  }
  if (parser.isSet(textOptions().align)) {
    const QString align = parser.value(textOptions().align);
    if (align == QLatin1String("left")) {
      request.block.align = typeset::Align::Left;
    } else if (align == QLatin1String("center")) {
      request.block.align = typeset::Align::Center;
    } else if (align == QLatin1String("right")) {
      request.block.align = typeset::Align::Right;
    } else {
      return command.usageError(
          console,
          QCoreApplication::translate("cli", "--align %1: use left, center or right").arg(align));
    }
  }
  request.block.wrap = parser.isSet(textOptions().wrap);
  request.block.invert = parser.isSet(textOptions().invert);
  return std::nullopt;
}

// What of a text file can reach the display: its first kMaxLines lines, each
// its first kMaxLineBytes bytes (more than 64 wrapped lines of 102 columns
// hold), so that memory stays bounded whatever the file's size.
class VisibleText {
 public:
  // The display has 64 rows and a line takes at least one, so a line after the 64th could not
  // appear.
  static constexpr int kMaxLines = 64;
  // With 64 lines this keeps at most 2 MiB of text, plus the line feeds.
  static constexpr qsizetype kMaxLineBytes = qsizetype{32} * 1024;

  // Takes the file in pieces of any size; the position and the length of the open line live in the
  // members, so a line or a character may be split between two calls.
  void take(QByteArrayView piece) {
    for (const char byte : piece) {
      // The cut is noted only when a further byte arrives: a file that ends right after its last
      // allowed line is not reported as cut.
      if (lines_ >= kMaxLines) {
        cut_ = true;
        return;
      }
      // The first byte of a line, which may be its line feed, records where the line starts in
      // both counts. They drift apart once a long line has lost bytes.
      if (lineBytes_ == 0) {
        keptStarts_.push_back(bytes_.size());
        fileStarts_.push_back(offset_);
      }
      // Counts dropped bytes too, so that fileStarts_ holds places in the file and not in bytes_.
      ++offset_;
      if (byte == '\n') {
        // The line has to be closed before its line feed is appended, because endLine looks at the
        // last bytes kept.
        endLine();
        bytes_ += byte;
        continue;
      }
      // A line of exactly 32768 bytes is kept whole. Beyond that its bytes are only counted until
      // the line feed, which is kept, so the next line still starts on its own.
      if (++lineBytes_ > kMaxLineBytes) {
        cut_ = true;
        continue;
      }
      bytes_ += byte;
    }
  }
  // The kept bytes; a sequence cut short where a long line was cut is dropped.
  const QByteArray& bytes() {
    // Closes a last line that has no line feed. Call this once, after the last take(): a second
    // call could count a line again.
    endLine();
    return bytes_;
  }
  bool cut() const { return cut_; }
  // The place in the file of a place in the kept bytes.
  qint64 fileOffset(qsizetype kept) const {
    // Finds the last line that starts at or before `kept`. If line one has 40000 plain letters and
    // a line feed, the second line starts at 32769 in bytes_ and at 40001 in the file, so kept
    // place 32774 maps to 40001 + 5 = 40006. At least one byte must have been taken.
    const auto line = std::upper_bound(keptStarts_.begin(), keptStarts_.end(), kept) - 1;
    return fileStarts_[static_cast<std::size_t>(line - keptStarts_.begin())] + (kept - *line);
  }

 private:
  void endLine() {
    if (lineBytes_ > kMaxLineBytes) {
      // Steps back over continuation bytes (10xxxxxx) to the lead byte and drops the sequence from
      // there: a kept end of 'a' 0xE2 0x82 becomes 'a'. The last multi-byte sequence of a cut line
      // goes even if it was complete; a plain ASCII end stays.
      qsizetype end = bytes_.size();
      while (end > 0 && (static_cast<unsigned char>(bytes_[end - 1]) & 0xC0U) == 0x80) --end;
      if (end > 0 && static_cast<unsigned char>(bytes_[end - 1]) >= 0xC0) bytes_.truncate(end - 1);
    }
    // An empty line has no bytes of its own and is recognised by the line feed before it.
    if (lineBytes_ > 0 || (!bytes_.isEmpty() && bytes_.back() == '\n')) ++lines_;
    // Back to 0, which makes take() record the start of the next line.
    lineBytes_ = 0;
  }

  // Kept text of all lines, line feeds included.
  QByteArray bytes_;
  std::vector<qsizetype> keptStarts_;  // where each kept line starts in bytes_
  std::vector<qint64> fileStarts_;     // and in the file
  qint64 offset_ = 0;
  // Length of the open line, dropped bytes included; 0 between lines.
  qsizetype lineBytes_ = 0;
  int lines_ = 0;
  bool cut_ = false;
};

// The TEXT argument's bytes as given: Qt's arguments hold U+FFFD for bytes
// that are not UTF-8, the raw ones the bytes themselves.
QByteArray argumentBytes(const QString& text, const CommandContext& context) {
  // The fallback when no raw argument decodes to this text.
  QByteArray bytes = text.toUtf8();
  for (const QByteArray& raw : context.rawArguments)  // the last that matches: TEXT comes last
    if (QString::fromLocal8Bit(raw) == text) bytes = raw;
  return bytes;
}

// "0xC3 (byte 4), 0x80 (byte 9)": the bytes that are not UTF-8, the first ten.
QString faultList(const std::vector<typeset::Utf8Fault>& faults,
                  const std::function<qint64(std::size_t)>& place) {
  constexpr std::size_t kListed = 10;
  QStringList parts;
  for (std::size_t i = 0; i < faults.size() && i < kListed; ++i) {
    // Offsets count from 0 and the message from 1, hence the + 1. The byte is padded to two
    // digits, so 0x0A would not appear as 0xA.
    parts << QCoreApplication::translate("cli", "0x%1 (byte %2)")
                 .arg(QStringLiteral("%1").arg(faults[i].byte, 2, 16, QLatin1Char('0')).toUpper())
                 .arg(place(faults[i].offset) + 1);
  }
  if (faults.size() > kListed) {
    // With 12 faults ten are listed and "2 more" follows; the count is passed as a number so that
    // a translation can choose its plural form.
    const int more = static_cast<int>(faults.size() - kListed);
    parts << QCoreApplication::translate("cli", "%n more", nullptr, more);
  }
  return parts.join(QStringLiteral(", "));
}

// An argument that starts with a dash is read as options, so a TEXT such as
// "-5 GRAD" meets "unknown option": say where such a text goes.
QString textParseErrorText(const QCommandLineParser& parser, const QStringList& arguments) {
  const QStringList unknown = parser.unknownOptionNames();
  for (const QString& argument : arguments.mid(1)) {
    // Everything after -- is positional and cannot be the unknown option.
    if (argument == QStringLiteral("--")) break;
    // A lone "-" is no option either.
    if (argument.size() < 2 || !argument.startsWith(QLatin1Char('-'))) continue;
    // Cuts the argument down to the form in which the parser reports unknown names: "--foo=3"
    // gives "foo", and "-5 GRAD" gives "5".
    const QString name = argument.startsWith(QStringLiteral("--"))
                             ? argument.mid(2).section(QLatin1Char('='), 0, 0)
                             : argument.mid(1, 1);
    if (unknown.contains(name)) {
      return QCoreApplication::translate(
                 "cli",
                 "unknown option %1; a TEXT that starts with a dash goes after --: %2 text -- "
                 "\"%1\"")
          .arg(argument, QLatin1String(kProgramName));
    }
  }
  // Errors of another kind, such as an option without its value, get the usual message.
  return parseErrorText(parser, arguments);
}

}  // namespace

// Returns the exit status. `status` is passed to openFont and openSession, and is what the command
// returns when either gives nothing back.
int runText(const QStringList& arguments, Console& console, const CommandContext& context) {
  BridgeCommand command("text", kHelp, &textParseErrorText);
  const TextOptions& options = textOptions();
  command.addOptions({options.clear, options.font, options.size, options.at, options.align,
                      options.wrap, options.invert, options.from});
  if (const auto status = command.parse(arguments, console)) return *status;
  const QStringList texts = command.parser().positionalArguments();
  const bool fromFile = command.parser().isSet(options.from);
  if (fromFile && !texts.isEmpty())
    return command.usageError(console,
                              QCoreApplication::translate("cli", "TEXT or --from FILE, not both"));
  // Without --from exactly one TEXT is needed; the message tells none from several, which is what
  // unquoted words turn into.
  if (!fromFile && texts.size() != 1) {
    return command.usageError(console, texts.isEmpty()
                                           ? QCoreApplication::translate("cli", "no TEXT given")
                                           : QCoreApplication::translate(
                                                 "cli", "one TEXT only (quote text with spaces)"));
  }
  const bool withFont = command.parser().isSet(options.font);
  if (!withFont) {
    // Refused rather than ignored, since writeText takes only the characters and could not honour
    // them.
    for (const QCommandLineOption& option :
         {options.size, options.at, options.align, options.wrap, options.invert}) {
      if (command.parser().isSet(option))
        return command.usageError(console, QCoreApplication::translate("cli", "--%1 needs --font")
                                               .arg(option.names().constFirst()));
    }
  }

  FontRequest request;
  if (withFont) {
    // Comes before the text is read, so a bad option is reported without consuming standard input.
    if (const auto failed = readFontOptions(command, console, request)) return *failed;
  }
  // The text's bytes: the argument as given, or what of the file can be shown.
  QByteArray bytes;
  // Outlives the reading because fileOffset() and cut() are asked later; for a TEXT argument it
  // stays empty and cut() is false.
  VisibleText visible;
  if (fromFile) {
    const QString path = command.parser().value(options.from);
    if (const auto failure = readTextFile(
            path, console, [&visible](QByteArrayView piece) { visible.take(piece); })) {
      console.error(QStringLiteral("text: ") + failure->line());
      return kExitFile;
    }
    bytes = visible.bytes();
    // A text file's last line ends with a line feed; no empty line follows it.
    if (bytes.endsWith('\n')) bytes.chop(1);
  } else {
    bytes = argumentBytes(texts.first(), context);
  }

  std::optional<typeset::Font> font;
  std::u32string text;
  int status = kExitOk;
  if (withFont) {
    font = openFont(QStringLiteral("text"), command.parser().value(options.font), request.size,
                    console, status);
    if (!font) return status;
    std::vector<typeset::Utf8Fault> faults;
    // Passed with its length, so a zero byte does not end the text. Faults are collected and do
    // not stop the command.
    text = typeset::decodeUtf8(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &faults);
    if (!faults.empty()) {
      // For a file the offset is one in the kept bytes and has to be mapped back; an argument was
      // kept whole, so its offsets already fit.
      const auto place = [&](std::size_t offset) {
        return fromFile ? visible.fileOffset(static_cast<qsizetype>(offset))
                        : static_cast<qint64>(offset);
      };
      console.error(QCoreApplication::translate("cli", "text: not UTF-8, drawn as the box: %1")
                        .arg(faultList(faults, place)));
    }
    // The two characters \n end a line too, in TEXT given on the command line.
    if (!fromFile) {
      // Done on the decoded characters, after the faults were listed, so the places reported still
      // refer to the bytes as given.
      std::u32string joined;
      for (std::size_t i = 0; i < text.size(); ++i) {
        // The four characters A\nB become three. A backslash at the very end stays, and there is
        // no way to escape one: of two backslashes before an n, the first is kept and the second
        // still makes a line feed.
        if (text[i] == U'\\' && i + 1 < text.size() && text[i + 1] == U'n') {
          joined += U'\n';
          ++i;
        } else {
          joined += text[i];
        }
      }
      text = std::move(joined);
    }
  } else {
    // Bytes that are not UTF-8 become U+FFFD here instead of being listed one by one.
    text = QString::fromUtf8(bytes).toStdU32String();
    if (const auto blank = blankInBuiltIn(text); !blank.empty()) {
      console.error(QCoreApplication::translate(
                        "cli", "text: the built-in font leaves these blank: %1; try --font fixed")
                        .arg(characterList(blank)));
    }
  }

  // Starts zeroed because touched pages are sent whole: what the text leaves free in them replaces
  // what the display showed there.
  typeset::PageFrame frame{};
  typeset::BlockReport report;
  if (font) {
    report = typeset::drawBlock(frame, *font, text, request.block);
    if (!report.missing.empty())
      console.error(QCoreApplication::translate("cli", "text: not in the font, drawn as a box: %1")
                        .arg(characterList(report.missing)));
    if (report.cutRight)
      console.error(QCoreApplication::translate(
          "cli", "text: cut at the right edge (102 visible columns); --wrap breaks lines"));
    // drawBlock knows only the text it was given; visible.cut() adds what was dropped while the
    // file was read.
    if (report.cutBottom || visible.cut())
      console.error(QCoreApplication::translate("cli", "text: cut at the bottom (64 rows)"));
  }

  const auto session = command.openSession(context, console, status);
  if (!session) return status;
  session->start();
  // Clearing has to come before the text, or it would wipe it.
  if (command.parser().isSet(textOptions().clear)) session->clearDisplay();
  if (!font) {
    session->writeText(text);
  } else if (report.pages.any()) {
    session->sendPages(frame, std::bitset<kPages>(report.pages.to_ulong()));
  }
  return command.finish(*session, console, status);
}

}  // namespace dogs::cli
