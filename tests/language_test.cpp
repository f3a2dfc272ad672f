// The built program speaks one language per run: the user's, as the locale's
// environment variables name it, where the program has a translation for it,
// and English otherwise. Each command of the table runs under several locales;
// its whole output (standard output and standard error) must read in one
// language: the same bytes under every English locale, the same under every
// German one, with no word of the other language in either.
//
// No system locale is generated for this: Qt reads LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <ostream>
#include <string>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "language_words.h"

namespace {

using language::foundIn;
using language::wordsOf;

struct Locale {
  const char* name;  // for the failure message
  bool german;       // whether the program speaks German under it
  QStringList variables;
};

// C, the usual German forms, the precedence Qt (and glibc) give the variables,
// and a language the program has no translation for.
const Locale kLocales[] = {
    {"C", false, {"LANG=C"}},
    {"unset", false, {}},
    {"C.UTF-8", false, {"LANG=C.UTF-8"}},
    {"de_DE.UTF-8", true, {"LANG=de_DE.UTF-8"}},
    {"de_AT", true, {"LANG=de_AT"}},
    {"LC_ALL German over LANG=C", true, {"LANG=C", "LC_ALL=de_DE.UTF-8"}},
    {"LC_ALL=C over German LANG", false, {"LANG=de_DE.UTF-8", "LC_ALL=C"}},
    {"LC_MESSAGES German", true, {"LANG=C", "LC_MESSAGES=de_DE.UTF-8"}},
    {"French, untranslated", false, {"LANG=fr_FR.UTF-8"}},
};

struct Case {
  const char* what;
  QStringList arguments;
  QStringList variables = {};  // beyond the locale's
  QByteArray input = {};       // on standard input
  bool closedInput = false;    // standard input closed instead
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class Languages : public ::testing::Test {
 protected:
  // Input files the cases below refuse, in the folder the program runs in.
  void SetUp() override {
    const std::pair<const char*, QByteArray> files[] = {
        {"odd.lcd", QByteArray(1500, '\x0F')},
        {"one.lcd", QByteArray(1024, '\x0F')},
        {"short.h", "const unsigned char x[] = { 1, 2, 3 };\n"},
        {"notes.png", "Shopping: milk, bread.\n"},
        {"zeros.cap", QByteArray(64, '\0')},
        {"wide.pbm", QByteArray("P4\n110 1\n") + QByteArray(14, '\xFF')}};
    for (const auto& [name, bytes] : files) {
      QFile file(dir.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(bytes);
    }
  }

  QByteArray run(const Case& c, const Locale& locale) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "DISPLAY",
                             "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      environment.remove(name);
    // Qt's own warning about a missing runtime directory would be English.
    environment.insert("XDG_RUNTIME_DIR", dir.path());
    for (const QString& variable : locale.variables + c.variables)
      environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (c.closedInput) process.setChildProcessModifier([] { ::close(STDIN_FILENO); });
    process.start(DOGS_PROGRAM, c.arguments);
    process.write(c.input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(20000));
    return process.readAll();
  }

  QTemporaryDir dir;
};

// Every message below comes out of the program as a user meets it; the
// table grows with the texts that are translated.
const Case kCases[] = {
    {"an unknown window option", {"--bogus"}, {"QT_QPA_PLATFORM=offscreen"}},
    {"an unknown window option without a display", {"--bogus"}, {}},
    {"a word after the window's options", {"--simulate", "xyz"}, {"QT_QPA_PLATFORM=offscreen"}},
    {"a malformed --device", {"--device", "x:1"}, {}},
    {"a command word after an option", {"--simulate", "send"}, {}},
    {"no display for the window", {"--simulate"}, {}},
    {"an unknown command", {"xyz"}, {}},
    {"an unknown option", {"clear", "--bogus"}, {}},
    {"an option without its value, outside convert", {"stream", "--fps"}, {}},
    {"a switch with a value, outside convert", {"clear", "--simulate=1"}, {}},
    {"an extra argument", {"clear", "now"}, {}},
    {"a screenshot without the simulation", {"clear", "--screenshot", "x.png"}, {}},
    {"an unknown conversion option", {"send", "in.png", "--bogus"}, {}},
    {"a threshold that is no number", {"send", "in.png", "--threshold", "x"}, {}},
    {"a threshold too large", {"convert", "in.png", "out.png", "--threshold", "999"}, {}},
    {"a frame rate that is no number", {"send", "in.png", "--fps", "x"}, {}},
    {"a loop count below zero", {"send", "in.png", "--loop", "-1"}, {}},
    {"a baud rate that is no number", {"clear", "--baud", "x"}, {}},
    {"an option without its value", {"convert", "in.png", "out.png", "--dither"}, {}},
    {"a switch with a value", {"convert", "in.png", "out.png", "--invert=1"}, {}},
    {"an unknown dithering", {"convert", "in.png", "out.png", "--dither", "x"}, {}},
    {"convert without its files", {"convert"}, {}},
    {"an unknown output format", {"convert", "in.png", "out.bmp"}, {}},
    {"send without INPUT", {"send"}, {}},
    {"text without TEXT", {"text"}, {}},
    {"a missing input file", {"send", "xyz.png"}},
    {"display bits of the wrong size", {"convert", "odd.lcd", "x.png"}},
    {"C source with too few numbers", {"send", "short.h"}},
    {"a file that holds no picture", {"convert", "notes.png", "x.png"}},
    {"an output in a missing directory", {"convert", "one.lcd", "nowhere/x.png"}},
    {"a directory as input", {"send", "."}},
    {"a picture lit in the hidden columns", {"convert", "wide.pbm", "wide.lcd"}},
    {"the short font names", {"fonts"}},
    {"decode without its capture", {"decode"}},
    {"a capture decoded", {"decode", "zeros.cap"}},
    {"a stream that ends inside a frame", {"stream", "--simulate"}, {}, QByteArray(1500, '\0')},
    {"a stream without standard input", {"stream", "--simulate"}, {}, {}, true},
    {"a command's help with options written by hand", {"set", "--help"}},
    {"a command's help with a long summary", {"decode", "--help"}},
    {"the help of the display server", {"serve", "--help"}},
    {"a capture file that cannot be created", {"clear", "--simulate", "--capture", "no/x.bin"}},
    {"a capture that cannot be written", {"clear", "--simulate", "--capture", "/dev/full"}},
    {"the window's capture file that cannot be created",
     {"--simulate", "--capture", "no/x.bin"},
     {"QT_QPA_PLATFORM=offscreen"}},
};

// One test per message, so that CTest runs them side by side; each starts the
// program under every locale.
class EveryMessage : public Languages, public ::testing::WithParamInterface<Case> {};

TEST_P(EveryMessage, ReadsWhollyInTheUsersLanguage) {
  const Case& c = GetParam();
  SCOPED_TRACE(std::string(c.what) + ": " + c.arguments.join(' ').toStdString());
  QByteArray english, german;
  for (const Locale& locale : kLocales) {
    SCOPED_TRACE(locale.name);
    const QByteArray output = run(c, locale);
    const QString text = QString::fromUtf8(output);
    const QStringList words = wordsOf(text);
    // No word of the other language, some of the one spoken, and the same
    // bytes as under the first locale of that language.
    const QSet<QString>& spoken = language::wordsOfLanguage(locale.german);
    const QSet<QString>& other = language::wordsOfLanguage(!locale.german);
    QByteArray& first = locale.german ? german : english;
    EXPECT_EQ(foundIn(words, other).join(' ').toStdString(), "") << text.toStdString();
    EXPECT_FALSE(foundIn(words, spoken).isEmpty()) << text.toStdString();
    if (first.isNull()) first = output;
    EXPECT_EQ(output.toStdString(), first.toStdString());
  }
}

// The test's name from the case's description: "a missing input file" is
// AMissingInputFile.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  bool wordStart = true;
  for (const char* p = info.param.what; *p != '\0'; ++p) {
    const unsigned char ch = static_cast<unsigned char>(*p);
    if (ch == '\'') continue;  // "Qt's" is Qts
    if (std::isalnum(ch) == 0) {
      wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(ch)) : static_cast<char>(ch);
    wordStart = false;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryMessage, ::testing::ValuesIn(kCases), caseName);

// LANGUAGE lists languages in order of preference, as gettext reads it: the
// first one the program has a translation for wins.
TEST_F(Languages, TheFirstTranslatedLanguageOfLANGUAGEIsSpoken) {
  const Case unknownCommand{"", {"--simulate", "xyz"}, {"QT_QPA_PLATFORM=offscreen"}};
  const QByteArray german = run(unknownCommand, {"", true, {"LANG=de_DE.UTF-8"}});
  const QByteArray english = run(unknownCommand, {"", false, {"LANG=C"}});
  ASSERT_NE(german, english);
  EXPECT_EQ(run(unknownCommand, {"", true, {"LANG=en_US.UTF-8", "LANGUAGE=fr:de:en"}}), german);
  EXPECT_EQ(run(unknownCommand, {"", false, {"LANG=de_DE.UTF-8", "LANGUAGE=en:de"}}), english);
}

}  // namespace

int main(int argc, char** argv) {
  // The window's messages are tested in-process, on Qt's offscreen platform;
  // the program started for the other tests gets its own environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
