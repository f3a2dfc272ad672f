// The running window speaks the user's language too: each failing action of
// the table runs in a fresh window under an English and a German locale, and
// the message boxes it shows must read wholly in that language. The window's
// own texts (the bridge messages, the captions such as "Datei speichern")
// stay as they are in every locale: a message made of them alone reads the
// same under both.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <deque>
#include <functional>

#include "fakes.h"
#include "language_words.h"
#include "picture/picture_file.h"
#include "translations/bridge_texts.h"
#include "translations/translations.h"
#include "window/main_window.h"

namespace dogs {
namespace {

using testing::RecordingBridge;

// The dialogs answered from a script; only the messages are kept.
class Answers : public WindowServices {
 public:
  void message(const QString& text) override { messages << text; }
  QString prompt(const QString&) override { return next(names); }
  QString openFileName(const QString&, const QStringList&) override { return next(files); }
  QString saveFileName(const QString&, const QStringList&) override { return next(files); }
  bool mayReplace(const QString&) override { return true; }
  Keep askSaveChanges() override { return Keep::discard; }

  static QString next(std::deque<QString>& queue) {
    if (queue.empty()) return {};
    QString front = queue.front();
    queue.pop_front();
    return front;
  }
  std::deque<QString> names;  // typed at the file-name prompt
  std::deque<QString> files;  // chosen in the file dialogs
  QStringList messages;
};

// The window's own texts, the same in every language; taken out before the
// words are looked at.
const char* const kFixedTexts[] = {"Datei speichern",
                                   "Datei laden",
                                   "Open failed",
                                   "Schreiben fehlerhaft",
                                   "Baudraten Einstellungsfehler",
                                   "Bitmode fehlerhaft gesetzt",
                                   "Schliessen FTDI Schaltkreis fehlerhaft"};

// One window on a recording bridge, its image files in `images`.
struct Window {
  Window(const QString& images, const std::string& capture) {
    auto made = std::make_unique<RecordingBridge>();
    bridge = made.get();
    SessionOptions options;
    options.imageDirectory = images.toStdString();
    options.capturePath = capture;
    session = std::make_unique<Session>(std::move(made), options);
    form = std::make_unique<Form1>(*session, &answers);
  }
  void click(const char* name) {
    auto* button = form->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    form->waitUntilIdle();
  }

  RecordingBridge* bridge = nullptr;
  std::unique_ptr<Session> session;
  Answers answers;
  std::unique_ptr<Form1> form;
};

struct Case {
  const char* what;
  bool fixed;                // the message is the window's own text alone
  const char* capture = "";  // --capture
  std::function<void(Window&, const QDir&)> action;
};

const Case kCases[] = {
    {"a file that holds no picture, imported", false, "",
     [](Window& w, const QDir& dir) { w.form->importPicture(dir.filePath("notes.png")); }},
    {"a missing file, imported", false, "",
     [](Window& w, const QDir& dir) { w.form->importPicture(dir.filePath("gone.png")); }},
    {"an export into a missing directory", false, "",
     [](Window& w, const QDir& dir) {
       w.answers.files = {dir.filePath("nowhere/out.png")};
       w.form->exportWithDialog();
     }},
    {"an export in a format that is not written", false, "",
     [](Window& w, const QDir& dir) {
       w.answers.files = {dir.filePath("out.jpg")};
       w.form->exportWithDialog();
     }},
    {"\"Datei laden\" of a missing image file", false, "",
     [](Window& w, const QDir&) {
       w.answers.names = {"gone"};
       w.click("Dateiladen");
     }},
    {"\"Datei speichern\" into a missing image directory", false, "",
     [](Window& w, const QDir&) {
       w.answers.names = {"bild"};
       w.click("Dateispeichern");
     }},
    {"a capture that cannot be written", false, "/dev/full",
     [](Window& w, const QDir&) { w.click("Command1"); }},
    {"a write the bridge refuses", true, "",
     [](Window& w, const QDir&) {
       w.bridge->refuse("write");
       w.click("LCDloeschen");
     }},
    {"a close the bridge refuses", true, "",
     [](Window& w, const QDir&) {
       w.bridge->refuse("close");
       w.click("Command3");
     }},
};

void removeTranslations() {
  for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
}

// From here on the program speaks German, or English (the C locale).
InstalledTranslations speak(bool german) {
  removeTranslations();
  return installTranslations(german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
}

TEST(WindowLanguages, EveryMessageBoxReadsWhollyInTheUsersLanguage) {
  QTemporaryDir dir;
  {
    QFile notes(dir.filePath("notes.png"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("Shopping: milk, bread.\n");
  }
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    QStringList shown[2];
    for (const bool german : {false, true}) {
      SCOPED_TRACE(german ? "de_DE" : "C");
      ASSERT_EQ(speak(german).language.toStdString(), german ? "de" : "");
      Window window(dir.filePath("images"), c.capture);
      c.action(window, QDir(dir.path()));
      QStringList& messages = shown[german ? 1 : 0];
      messages = window.answers.messages;
      ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
      if (c.fixed) continue;
      QString text = messages.front();
      for (const char* fixed : kFixedTexts) text.remove(QString::fromUtf8(fixed));
      const QStringList words = language::wordsOf(text);
      const QSet<QString>& spoken = language::wordsOfLanguage(german);
      const QSet<QString>& other = language::wordsOfLanguage(!german);
      EXPECT_EQ(language::foundIn(words, other).join(' ').toStdString(), "")
          << messages.front().toStdString();
      EXPECT_FALSE(language::foundIn(words, spoken).isEmpty()) << messages.front().toStdString();
    }
    // The window's own texts are the same bytes in both; the others differ.
    const std::string english = shown[0].join('|').toStdString();
    const std::string german = shown[1].join('|').toStdString();
    if (c.fixed)
      EXPECT_EQ(english, german);
    else
      EXPECT_NE(english, german);
  }
  removeTranslations();
}

// The bridge's reasons, as every front end words them: each of the program's
// own in both languages, libftdi's text passed on as it comes.
TEST(WindowLanguages, EveryBridgeReasonReadsInTheUsersLanguage) {
  std::vector<BridgeError> failures;
  for (int problem = static_cast<int>(BridgeProblem::noPermission);
       problem <= static_cast<int>(BridgeProblem::stringsUnreadable); ++problem) {
    failures.emplace_back(
        BridgeOperation::open, Status::deviceNotOpened,
        BridgeReason(static_cast<BridgeProblem>(problem), "libusb_open() failed (-4)",
                     "i:0x0403:0x6001:0", "d:001/003"));
  }
  failures.emplace_back(BridgeOperation::write, Status::ioError, BridgeReason());
  for (const BridgeError& failure : failures) {
    SCOPED_TRACE(static_cast<int>(failure.reason().problem));
    QString lines[2];
    for (const bool german : {false, true}) {
      speak(german);
      const QString line = bridgeDiagnostic(failure);
      EXPECT_TRUE(failure.reason().library.empty() ||
                  line.contains("[d:001/003; libftdi: libusb_open() failed (-4)]"))
          << line.toStdString();
      QString words = line;
      words.remove(QStringLiteral("libusb_open() failed (-4)"));
      const QSet<QString>& other = language::wordsOfLanguage(!german);
      EXPECT_EQ(language::foundIn(language::wordsOf(words), other).join(' ').toStdString(), "")
          << line.toStdString();
      lines[german ? 1 : 0] = line;
    }
    EXPECT_NE(lines[0].toStdString(), lines[1].toStdString());
  }
  removeTranslations();
}

// The file dialogs' names for their filters: Qt's dialog around them speaks
// the user's language, and so do they.
TEST(WindowLanguages, TheFileDialogsNameTheirFiltersInTheUsersLanguage) {
  QStringList names[2];
  for (const bool german : {false, true}) {
    speak(german);
    for (const QString& filter : picture::openFilters() + picture::saveFilters()) {
      const QString name = filter.section(QStringLiteral(" ("), 0, 0);
      const QSet<QString>& other = language::wordsOfLanguage(!german);
      EXPECT_EQ(language::foundIn(language::wordsOf(name), other).join(' ').toStdString(), "")
          << filter.toStdString();
      names[german ? 1 : 0] << name;
    }
  }
  EXPECT_EQ(names[0].join(", ").toStdString(),
            "Pictures and display data, All files, PNG picture, PBM picture, XBM picture, "
            "LCD raw data, C source");
  EXPECT_EQ(names[1].join(", ").toStdString(),
            "Bilder und Displaydaten, Alle Dateien, PNG-Bild, PBM-Bild, XBM-Bild, LCD-Rohdaten, "
            "C-Quelltext");
  removeTranslations();
}

}  // namespace
}  // namespace dogs
