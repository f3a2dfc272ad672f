// The window: layout, dispatch of clicks and presses, the backing image, the
// dialogs and the fatal path. Runs on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImageWriter>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "display/controller.h"
#include "display/transfer.h"
#include "fakes.h"
#include "picture/picture_file.h"
#include "translations/translations.h"
#include "window/main_window.h"
#include "window/virtual_display.h"

namespace dogs {
namespace {

using testing::RecordingBridge;
using Bytes = testing::Samples;

// The dialogs, answered by the test; the end of the program is recorded
// rather than carried out.
class ScriptedServices : public WindowServices {
 public:
  void message(const QString& text) override { messages.push_back(text.toStdString()); }
  QString prompt(const QString& question) override {
    prompts.push_back(question.toStdString());
    if (answers.empty()) return {};
    QString answer = QString::fromStdString(answers.front());
    answers.pop_front();
    return answer;
  }
  QString openFileName(const QString&, const QStringList& filters) override {
    offeredFilters = filters;
    return next(files);
  }
  QString saveFileName(const QString&, const QStringList& filters) override {
    offeredFilters = filters;
    return next(files);
  }
  bool mayReplace(const QString& path) override {
    replaceQuestions.push_back(path);
    return next(replaceAnswers) == "yes";
  }
  Keep askSaveChanges() override {
    ++saveQuestions;
    return keep;
  }
  static QString next(std::deque<QString>& queue) {
    if (queue.empty()) return {};
    QString front = queue.front();
    queue.pop_front();
    return front;
  }
  std::deque<QString> files;  // answers of the file dialogs, in order; empty: Cancel
  QStringList offeredFilters;
  std::vector<std::string> messages;
  std::vector<std::string> prompts;
  std::deque<std::string> answers;
  std::deque<QString> replaceAnswers;  // "yes" or anything else, in order; empty: No
  QStringList replaceQuestions;
  Keep keep = Keep::cancel;  // the answer when closing with a changed picture
  int saveQuestions = 0;
};

// Clicks the button and handles events until its bridge work, if any, is done.
void clickAndWait(Form1& form, const char* name) {
  auto* button = form.findChild<QPushButton*>(name);
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton);
  form.waitUntilIdle();
}

// A session on a recording bridge, its image files in the given directory.
std::unique_ptr<Session> recordingSession(RecordingBridge*& bridge, const QString& directory) {
  auto made = std::make_unique<RecordingBridge>();
  bridge = made.get();
  SessionOptions options;
  options.imageDirectory = directory.toStdString();
  return std::make_unique<Session>(std::move(made), options);
}

// A window on the simulated bridge and display, capturing into `capture` when given.
struct SimulatedWindow {
  explicit SimulatedWindow(const QString& capture = {})
      : session(
            [&] {
              SessionOptions options;
              options.simulate = true;
              options.capturePath = capture.toStdString();
              return options;
            }(),
            nullptr) {}
  Session session;
  ScriptedServices services;
  Form1 form{session, &services};
};

struct WindowFixture : ::testing::Test {
  QPushButton* button(const char* name) {
    auto* found = form.findChild<QPushButton*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  void click(const char* name) { clickAndWait(form, name); }
  // Pixel of the backing image under a point given in twips.
  QColor at(double x, double y) {
    return form.surfaceImage().pixelColor(
        QPoint(static_cast<int>(x / kTwipsPerPixel), static_cast<int>(y / kTwipsPerPixel)));
  }
  int redPixels() {
    const QImage& image = form.surfaceImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == QColor(Qt::red);
    return count;
  }

  QTemporaryDir dir;
  RecordingBridge* bridge = nullptr;
  std::unique_ptr<Session> session = recordingSession(bridge, dir.path());
  ScriptedServices services;
  Form1 form{*session, &services};
};

TEST_F(WindowFixture, LayoutFollowsTheTwipsTableAtFifteenTwipsPerPixel) {
  EXPECT_EQ(form.windowTitle(), "DOGS102-6  USB Ansteuerung mit FT232 RL von Tarvelon");
  EXPECT_EQ(form.size(), QSize(1092, 771));
  struct Row {
    const char* name;
    const char* caption;
    QRect twips;
  };
  const Row rows[] = {
      {"Command1", "Start", {14400, 120, 1815, 1095}},
      {"LCDloeschen", "LCD loeschen", {14400, 1440, 1815, 1215}},
      {"Bildschreiben", "Bildschreiben", {14400, 2880, 1815, 1095}},
      {"Command4", "Editor einblenden", {14400, 4080, 1815, 1095}},
      {"Dateiladen", "Datei laden", {14400, 5280, 1815, 1095}},
      {"Dateispeichern", "Datei speichern", {14400, 6600, 1815, 1095}},
      {"Command3", "Schliessen", {14400, 7920, 1815, 1215}},
      {"Textschreiben", "Textschreiben", {14400, 9360, 1815, 1095}},
  };
  for (const Row& row : rows) {
    QPushButton* b = button(row.name);
    EXPECT_EQ(b->text(), row.caption);
    EXPECT_EQ(b->geometry(),
              QRect(qRound(row.twips.x() / 15.0), qRound(row.twips.y() / 15.0),
                    qRound(row.twips.width() / 15.0), qRound(row.twips.height() / 15.0)))
        << row.name;
  }
  auto* text = form.findChild<QLineEdit*>("Text2");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->geometry(), QRect(24, 664, 921, 25));
  EXPECT_TRUE(text->text().isEmpty());

  // Tab order 0 to 8.
  const char* order[] = {"Command1",      "Command3",      "LCDloeschen",
                         "Bildschreiben", "Command4",      "Dateispeichern",
                         "Dateiladen",    "Textschreiben", "Text2"};
  QWidget* w = form.findChild<QWidget*>(order[0]);
  for (std::size_t i = 1; i < std::size(order); ++i) {
    w = w->nextInFocusChain();
    EXPECT_EQ(w->objectName(), order[i]);
  }
}

TEST_F(WindowFixture, EachButtonRunsItsCommand) {
  click("Command1");
  EXPECT_EQ(bridge->names(), (std::vector<std::string>{"open", "baud", "mode", "write"}));
  bridge->calls.clear();
  click("Bildschreiben");
  EXPECT_EQ(bridge->writes().size(), 32U);
  bridge->calls.clear();
  click("LCDloeschen");
  EXPECT_EQ(bridge->writes().at(1).size(), 48U);
  bridge->calls.clear();
  form.findChild<QLineEdit*>("Text2")->setText("AB");
  click("Textschreiben");
  EXPECT_EQ(bridge->writes().size(), 5U);
  EXPECT_EQ(session->cursor().Spalte(), 16);
  bridge->calls.clear();
  click("Command3");
  EXPECT_EQ(bridge->names(), std::vector<std::string>{"close"});

  session->image().toggle(1, 1);
  click("Command4");
  EXPECT_EQ(session->image()[0], 0);
  EXPECT_EQ(at(0, 3050), QColor(1, 0, 0));  // the frame's near-black red

  session->image().toggle(127, 63);
  services.answers = {"bild"};
  click("Dateispeichern");
  services.answers = {"bild"};
  click("Dateiladen");
  EXPECT_EQ(session->image()[1023], 0x80);
  EXPECT_EQ(services.prompts, (std::vector<std::string>{"Dateinamen", "Dateinamen"}));
  EXPECT_TRUE(services.messages.empty());
  EXPECT_EQ(bridge->names(), std::vector<std::string>{"close"});  // files never touch the bridge
}

// Without --contrast and --rotate the buttons' wire is the one above; with
// them, Start adds one write and every page write starts at column 30.
TEST(WindowSettings, ContrastAndUpsideDownAddOneWriteAfterStartAndMoveThePages) {
  QTemporaryDir dir;
  auto made = std::make_unique<RecordingBridge>();
  RecordingBridge* bridge = made.get();
  SessionOptions options;
  options.imageDirectory = dir.path().toStdString();
  options.contrast = 9;
  options.mounting = Mounting::upsideDown;
  Session session(std::move(made), options);
  ScriptedServices services;
  Form1 form{session, &services};
  clickAndWait(form, "Command1");
  ASSERT_EQ(bridge->writes().size(), 2U);
  EXPECT_EQ(bridge->writes().at(1), testing::commandSamples({0x81, 9, 0xA0, 0xC8}));
  bridge->calls.clear();
  clickAndWait(form, "Bildschreiben");
  ASSERT_EQ(bridge->writes().size(), 32U);
  EXPECT_EQ(bridge->writes().at(1), testing::commandSamples({0x11}));
  EXPECT_EQ(bridge->writes().at(2), testing::commandSamples({0x0E}));
  EXPECT_EQ(bridge->writes().at(3).size(), 102U * 24);
}

TEST(WindowSettings, TheVirtualDisplayDrawsLitPixelsByTheContrast) {
  ControllerModel model;
  model.feed(testing::commandSamples({0xAF, 0xA1, 0xA5}));  // all pixels on
  const auto lit = [&](int contrast) {
    model.feed(testing::commandSamples({0x81, contrast}));
    return VirtualDisplay::render(model).pixelColor(0, 0).lightness();
  };
  const int usual = lit(16);
  EXPECT_EQ(VirtualDisplay::render(model).pixelColor(5, 5), QColor(0x1C, 0x28, 0x1C));
  EXPECT_GT(lit(2), usual);
  EXPECT_LT(lit(2), lit(0) + 1);
  EXPECT_LT(lit(40), usual);
  EXPECT_EQ(lit(63), 0);
}

TEST_F(WindowFixture, PressesOnTheSurfaceReachTheEditorPressesOnControlsDoNot) {
  QTest::mousePress(&form, Qt::RightButton, Qt::ShiftModifier, QPoint(16, 62));  // 240, 930 twips
  EXPECT_EQ(session->image()[130], 0x02);
  QTest::mousePress(button("Command4"), Qt::LeftButton);
  QTest::mousePress(form.findChild<QLineEdit*>("Text2"), Qt::LeftButton);
  EXPECT_EQ(session->image()[130], 0x02);
  EXPECT_EQ(std::count(session->image().bytes().begin(), session->image().bytes().end(), 0), 1023);
}

TEST_F(WindowFixture, MarkersArePaintedIntoTheBackingImage) {
  const QColor background = form.palette().color(QPalette::Window);
  form.pressAt(250, 930);
  EXPECT_EQ(at(250, 950), QColor(Qt::red));
  EXPECT_EQ(at(200, 950), background);  // outside the marker
  form.pressAt(250, 930);
  EXPECT_EQ(at(250, 950), background);
  EXPECT_EQ(session->image()[130], 0);

  form.pressAt(12799, 6399);
  EXPECT_EQ(session->image()[1023], 0x80);
  form.pressAt(12800, 0);
  form.pressAt(0, 6400);
  EXPECT_EQ(std::count(session->image().bytes().begin(), session->image().bytes().end(), 0), 1023);

  // Showing the editor again leaves no stale red marker and an empty buffer.
  click("Command4");
  EXPECT_EQ(redPixels(), 0);
  EXPECT_EQ(std::count(session->image().bytes().begin(), session->image().bytes().end(), 0), 1024);
}

TEST_F(WindowFixture, LoadShowsExactlyTheLoadedImage) {
  form.pressAt(5000, 5000);
  session->image().clear();
  session->image().toggle(3, 4);
  services.answers = {"eins"};
  click("Dateispeichern");
  form.pressAt(0, 0);
  services.answers = {"eins"};
  click("Dateiladen");
  EXPECT_EQ(at(350, 450), QColor(Qt::red));
  EXPECT_EQ(at(5050, 5050), form.palette().color(QPalette::Window));
  EXPECT_EQ(at(50, 50), form.palette().color(QPalette::Window));
}

TEST_F(WindowFixture, TheLineAdvanceClearsTheWholeSurface) {
  click("Command1");
  form.pressAt(250, 930);
  form.findChild<QLineEdit*>("Text2")->setText(QString(17, QChar('E')));
  click("Textschreiben");
  EXPECT_EQ(redPixels(), 0);
  EXPECT_EQ(session->image()[130], 0x02);  // the buffer stays
}

// The writes the display link makes when the controller's commands run on it
// directly, without window or session: the window's clicks must put exactly
// these on the wire.
std::vector<Bytes> directWrites(const std::function<void(DisplayLink&)>& commands) {
  RecordingBridge bridge;
  DisplayLink link(bridge);
  commands(link);
  return bridge.writes();
}

Bytes joined(const std::vector<Bytes>& writes) {
  Bytes all;
  for (const Bytes& write : writes) all.insert(all.end(), write.begin(), write.end());
  return all;
}

Bytes fileBytes(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  const QByteArray bytes = file.readAll();
  return Bytes(bytes.begin(), bytes.end());
}

// A failing bridge call shows its message, skips the rest of the click, closes
// the bridge when it was open, and leaves the user's work as it was; "Start"
// then works again and the next clicks put their usual bytes on the wire.
TEST(WindowBridgeFailure, TheMessageThenTheWindowGoesOnWithTheWorkIntactAndStartWorksAgain) {
  struct Case {
    const char* what;
    std::vector<const char*> before;  // clicks that succeed
    std::pair<std::string, int> refused;  // the bridge call refused, and its how-manyth
    const char* failing;
    const char* message;
    bool closed;  // the bridge was open, so the window closes it
  };
  const Case cases[] = {
      {"open refused", {}, {"open", 1}, "Command1", "Open failed", false},
      {"rate refused", {}, {"baud", 1}, "Command1", "Baudraten Einstellungsfehler", true},
      {"mode refused", {}, {"mode", 1}, "Command1", "Bitmode fehlerhaft gesetzt", true},
      {"unplugged during Bildschreiben", {"Command1"}, {"write", 4}, "Bildschreiben",
       "Schreiben fehlerhaft", true},
      {"a send before Start", {}, {}, "LCDloeschen", "Schreiben fehlerhaft", false},
      {"a send after Schliessen", {"Command1", "Command3"}, {"write", 2}, "Textschreiben",
       "Schreiben fehlerhaft", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    auto made = std::make_unique<RecordingBridge>();
    RecordingBridge* bridge = made.get();
    SessionOptions options;
    options.imageDirectory = dir.path().toStdString();
    options.capturePath = dir.filePath("capture").toStdString();
    Session session(std::move(made), options);
    ScriptedServices services;
    Form1 form(session, &services);
    form.findChild<QLineEdit*>("Text2")->setText("AB");
    clickAndWait(form, "Command4");
    form.pressAt(250, 930);
    form.pressAt(350, 930);
    for (const char* name : c.before) clickAndWait(form, name);
    const Bildpuffer picture = session.image();
    const QImage surface = form.surfaceImage().copy();
    const Textcursor cursor = session.cursor();
    if (!c.refused.first.empty()) bridge->refuse(c.refused.first, c.refused.second);
    bridge->calls.clear();

    clickAndWait(form, c.failing);
    EXPECT_EQ(services.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(!bridge->names().empty() && bridge->names().back() == "close", c.closed);
    EXPECT_EQ(session.image().bytes(), picture.bytes());
    EXPECT_EQ(form.surfaceImage(), surface);
    EXPECT_EQ(session.cursor().Spalte(), cursor.Spalte());
    EXPECT_EQ(session.cursor().Zeile(), cursor.Zeile());
    EXPECT_FALSE(form.busy());
    // The editor goes on: the last press can be undone, a new one drawn.
    form.undo();
    EXPECT_EQ(session.image()[130], 0x02);
    form.pressAt(350, 930);

    // Start works again; the wire of the clicks that succeed is as without the window.
    bridge->refusals.clear();
    bridge->calls.clear();
    const Bytes captured = fileBytes(dir.filePath("capture"));
    clickAndWait(form, "Command1");
    clickAndWait(form, "Bildschreiben");
    EXPECT_EQ(services.messages.size(), 1U);
    EXPECT_EQ(bridge->names().front(), "open");
    const std::vector<Bytes> expected = directWrites([&](DisplayLink& link) {
      Start(link);
      Bildschreiben(link, picture.bytes());
    });
    EXPECT_EQ(bridge->writes(), expected);
    Bytes wire = fileBytes(dir.filePath("capture"));
    wire.erase(wire.begin(), wire.begin() + static_cast<std::ptrdiff_t>(captured.size()));
    EXPECT_EQ(wire, joined(expected));
  }
}

// With the simulated bridge, which refuses a second open of its device: "Start"
// twice starts the display twice, as the first "Start" does, and sends before
// "Start" or after "Schliessen" cost the click, not the picture.
TEST(WindowBridgeFailure, TheSimulatedBridgeStartsTwiceAndSurvivesSendsWhileClosed) {
  QTemporaryDir dir;
  SimulatedWindow simulated(dir.filePath("capture"));
  Session& session = simulated.session;
  ScriptedServices& services = simulated.services;
  Form1& form = simulated.form;
  form.pressAt(50, 50);
  clickAndWait(form, "Bildschreiben");
  EXPECT_EQ(services.messages, std::vector<std::string>{"Schreiben fehlerhaft"});
  clickAndWait(form, "Command1");
  clickAndWait(form, "Command1");
  clickAndWait(form, "Bildschreiben");
  EXPECT_EQ(services.messages.size(), 1U);
  const std::vector<Bytes> startTwice = directWrites([&](DisplayLink& link) {
    Start(link);
    Start(link);
    Bildschreiben(link, session.image().bytes());
  });
  EXPECT_EQ(fileBytes(dir.filePath("capture")), joined(startTwice));
  EXPECT_NE(form.virtualDisplay()->picture().pixelColor(0, 0),
            form.virtualDisplay()->picture().pixelColor(1, 0));
  clickAndWait(form, "Command3");
  clickAndWait(form, "LCDloeschen");
  EXPECT_EQ(services.messages, (std::vector<std::string>{"Schreiben fehlerhaft",
                                                         "Schreiben fehlerhaft"}));
  EXPECT_EQ(session.image()[0], 0x01);
  clickAndWait(form, "Command1");
  EXPECT_EQ(services.messages.size(), 2U);
  EXPECT_EQ(session.model()->oddities().total(), 0U);
}

TEST_F(WindowFixture, ACloseFailureIsShownAndTheWindowGoesOn) {
  click("Command3");
  EXPECT_EQ(services.messages, std::vector<std::string>{"Schliessen FTDI Schaltkreis fehlerhaft"});
  form.findChild<QLineEdit*>("Text2")->setText("A");
  click("Textschreiben");
  EXPECT_EQ(bridge->calls.back().handle, 0U);
  click("Command1");
  EXPECT_EQ(services.messages.size(), 2U);
  EXPECT_EQ(bridge->calls.back().name, "write");
}

// "Datei laden" asks first: Cancel, a missing file or one that cannot be read
// leaves picture, buffer and surface as they were.
TEST_F(WindowFixture, LoadingAsksFirstAndAFileThatCannotBeReadChangesNothing) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("ordner.lcd"));
  struct Case {
    const char* what;
    std::deque<std::string> answers;
    bool message;
  };
  const Case cases[] = {
      {"cancelled", {}, false},
      {"missing", {"fehlt"}, true},
      {"a directory", {"ordner"}, true},
  };
  click("Command4");
  form.pressAt(250, 930);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QImage surface = form.surfaceImage().copy();
    services.messages.clear();
    services.prompts.clear();
    services.answers = c.answers;
    click("Dateiladen");
    EXPECT_EQ(services.prompts, std::vector<std::string>{"Dateinamen"});
    EXPECT_EQ(services.messages.size(), c.message ? 1U : 0U);
    EXPECT_EQ(session->image()[130], 0x02);
    EXPECT_EQ(std::count(session->image().bytes().begin(), session->image().bytes().end(), 0),
              1023);
    EXPECT_EQ(form.surfaceImage(), surface);
  }
  // A short file replaces the picture; its missing bytes are 0.
  QFile shortFile(dir.filePath("kurz.lcd"));
  ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
  shortFile.write("\x01\x02\x03", 3);
  shortFile.close();
  services.answers = {"kurz"};
  click("Dateiladen");
  EXPECT_EQ(session->image()[0], 0x01);
  EXPECT_EQ(session->image()[2], 0x03);
  EXPECT_EQ(session->image()[130], 0);
  EXPECT_EQ(std::count(session->image().bytes().begin(), session->image().bytes().end(), 0),
            1021);
  EXPECT_EQ(at(250, 950), form.palette().color(QPalette::Window)) << "pixel (2, 9) is unlit";
  EXPECT_EQ(at(50, 50), QColor(Qt::red));
}

TEST_F(WindowFixture, SavingAsksBeforeReplacingAnExistingFile) {
  form.pressAt(50, 50);
  services.answers = {"bild"};
  click("Dateispeichern");
  EXPECT_TRUE(services.replaceQuestions.isEmpty()) << "a new file is not asked about";
  const QString path = dir.filePath("bild.lcd");
  EXPECT_EQ(fileBytes(path).at(0), 0x01);

  form.pressAt(50, 50);
  services.answers = {"bild"};
  click("Dateispeichern");  // No
  EXPECT_EQ(services.replaceQuestions, QStringList{path});
  EXPECT_EQ(fileBytes(path).at(0), 0x01);
  EXPECT_TRUE(form.pictureChanged());

  services.answers = {"bild"};
  services.replaceAnswers = {"yes"};
  click("Dateispeichern");
  EXPECT_EQ(fileBytes(path), Bytes(1024, 0));
  EXPECT_FALSE(form.pictureChanged());
}

// Closing asks only when the picture changed since it was last saved, loaded
// or sent; Cancel, or a save that did not happen, keeps the window open.
TEST(WindowClosing, AChangedPictureIsSavedDiscardedOrKeptOpenNothingIsAskedOtherwise) {
  using Keep = WindowServices::Keep;
  struct Case {
    const char* what;
    std::function<void(Form1&, ScriptedServices&)> before;
    Keep answer;
    std::deque<std::string> names;  // typed when saving
    bool asked;
    bool closed;
  };
  const auto draw = [](Form1& form, ScriptedServices&) { form.pressAt(50, 50); };
  const Case cases[] = {
      {"nothing drawn", [](Form1&, ScriptedServices&) {}, Keep::cancel, {}, false, true},
      {"drawn, then undone", [](Form1& form, ScriptedServices&) {
         form.pressAt(50, 50);
         form.undo();
       }, Keep::cancel, {}, false, true},
      {"drawn, then sent", [](Form1& form, ScriptedServices&) {
         form.pressAt(50, 50);
         clickAndWait(form, "Command1");
         clickAndWait(form, "Bildschreiben");
       }, Keep::cancel, {}, false, true},
      {"drawn, then saved", [](Form1& form, ScriptedServices& services) {
         form.pressAt(50, 50);
         services.answers = {"a"};
         clickAndWait(form, "Dateispeichern");
       }, Keep::cancel, {}, false, true},
      {"drawn, then a file loaded", [](Form1& form, ScriptedServices& services) {
         form.pressAt(50, 50);
         services.answers = {"a"};
         clickAndWait(form, "Dateispeichern");
         form.pressAt(150, 50);
         services.answers = {"a"};
         clickAndWait(form, "Dateiladen");
       }, Keep::cancel, {}, false, true},
      {"drawn: Cancel", draw, Keep::cancel, {}, true, false},
      {"drawn: Discard", draw, Keep::discard, {}, true, true},
      {"drawn: Save", draw, Keep::save, {"b"}, true, true},
      {"drawn: Save, the name cancelled", draw, Keep::save, {}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    RecordingBridge* bridge = nullptr;
    const auto session = recordingSession(bridge, dir.path());
    ScriptedServices services;
    Form1 form(*session, &services);
    form.show();
    c.before(form, services);
    services.keep = c.answer;
    services.answers = c.names;
    EXPECT_EQ(form.close(), c.closed);
    EXPECT_EQ(services.saveQuestions, c.asked ? 1 : 0);
    EXPECT_TRUE(services.messages.empty());
    if (!c.names.empty()) {
      EXPECT_EQ(fileBytes(dir.filePath("b.lcd")).at(0), 0x01);
    }
  }
}

// A 128 x 64 picture file, black where `lit` says, white elsewhere.
QString writePicture(const QString& path, const std::vector<QPoint>& lit) {
  QImage picture(128, 64, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (const QPoint& point : lit) picture.setPixelColor(point, Qt::black);
  EXPECT_TRUE(picture.save(path));
  return path;
}

void drop(QWidget& target, const QString& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &enter);
  ASSERT_TRUE(enter.isAccepted()) << "the window takes no file drops";
  QDropEvent dropped(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &dropped);
}

TEST_F(WindowFixture, ADroppedPictureReplacesTheEditorsImageAsALoadedFileWould) {
  form.pressAt(5050, 5050);  // a marker of the image before: blanked by the import
  const QString path = writePicture(dir.filePath("bild.png"), {{0, 0}, {7, 0}, {0, 7}, {127, 63}});
  drop(form, path);
  EXPECT_TRUE(services.messages.empty()) << services.messages.front();
  EXPECT_EQ(session->image()[0], 0x81);
  EXPECT_EQ(session->image()[7], 0x01);
  EXPECT_EQ(session->image()[1023], 0x80);
  EXPECT_EQ(std::count(session->image().bytes().begin(), session->image().bytes().end(), 0), 1021);
  EXPECT_EQ(at(50, 50), QColor(Qt::red));
  EXPECT_EQ(at(12750, 6350), QColor(Qt::red));
  EXPECT_EQ(at(5050, 5050), form.palette().color(QPalette::Window));
  EXPECT_EQ(at(0, 3050), QColor(1, 0, 0));  // the grid's frame, drawn as by "Editor einblenden"
  EXPECT_TRUE(bridge->calls.empty());       // importing sends nothing
}

TEST_F(WindowFixture, WhatIsNoPictureIsReportedAndTheEditorStaysAsItWas) {
  form.pressAt(250, 930);
  QFile text(dir.filePath("notiz.png"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("no picture here\n");
  text.close();
  drop(form, text.fileName());
  ASSERT_EQ(services.messages.size(), 1U);
  EXPECT_EQ(services.messages[0].rfind(
                "Loading the picture failed: " + text.fileName().toStdString() + "\n", 0),
            0U)
      << services.messages[0];
  EXPECT_EQ(session->image()[130], 0x02);
  EXPECT_EQ(at(250, 950), QColor(Qt::red));
}

// A pipe would hold the window until some program writes to it, a device such
// as /dev/zero never ends: both are refused at once, as "Datei laden" does.
TEST_F(WindowFixture, APipeOrADeviceIsNotImportedAndTheWindowGoesOn) {
  const QString pipe = dir.filePath("bild.png");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  // Should the import open the pipe, this writer lets it go on (to an empty
  // file) instead of leaving the test hanging.
  std::atomic<bool> done = false;
  std::thread writer([&] {
    while (!done) {
      const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        ::close(fd);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  form.pressAt(250, 930);
  for (const QString& path : {pipe, QStringLiteral("/dev/null")}) {
    services.messages.clear();
    drop(form, path);
    ASSERT_EQ(services.messages.size(), 1U) << path.toStdString();
    EXPECT_EQ(services.messages[0], "Loading the picture failed: " + path.toStdString() +
                                        "\nnot a regular file (a pipe, a device or a socket)");
    EXPECT_EQ(session->image()[130], 0x02) << path.toStdString();  // the editor as it was
  }
  done = true;
  writer.join();
}

// A small file can ask for more memory than there is: a progressive JPEG
// whose header says 5000 x 5000 wants all its coefficients, 75 MB (within
// what progressive files may have). With the address space held to a little
// more than the test already uses, the import fails for want of memory and
// the window says so and goes on.
// (AddressSanitizer reserves terabytes of address space: there is no room
// for a limit.)
TEST_F(WindowFixture, APictureLargerThanMemoryAllowsIsAMessageAndTheWindowGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address space cannot be limited under AddressSanitizer";
#endif
  QImage small(16, 16, QImage::Format_RGB32);
  small.fill(Qt::gray);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setProgressiveScanWrite(true);
  ASSERT_TRUE(writer.write(small));
  const qsizetype frame = jpeg.indexOf(QByteArrayLiteral("\xFF\xC2"));
  ASSERT_GT(frame, 0) << "not written progressive";
  jpeg.replace(frame + 5, 4, QByteArray("\x13\x88\x13\x88", 4));  // 5000 x 5000
  const QString path = dir.filePath("riesig.jpg");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size());
  file.close();

  form.pressAt(250, 930);
  QFile statm(QStringLiteral("/proc/self/statm"));
  ASSERT_TRUE(statm.open(QIODevice::ReadOnly));
  const rlim_t used =
      statm.readAll().split(' ').at(0).toULongLong() * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
  {
    // Put back however the drop ends.
    struct Limit {
      rlimit before{};
      explicit Limit(rlim_t most) {
        EXPECT_EQ(::getrlimit(RLIMIT_AS, &before), 0);
        rlimit limited = before;
        limited.rlim_cur = std::min(most, before.rlim_max);
        EXPECT_EQ(::setrlimit(RLIMIT_AS, &limited), 0);
      }
      ~Limit() { EXPECT_EQ(::setrlimit(RLIMIT_AS, &before), 0); }
    } limit(used + rlim_t{40} * 1024 * 1024);
    drop(form, path);
  }
  ASSERT_EQ(services.messages.size(), 1U);
  EXPECT_EQ(services.messages[0],
            "Loading the picture failed: " + path.toStdString() + "\nnot enough memory");
  EXPECT_EQ(session->image()[130], 0x02);  // the editor as it was
}

// A file beyond the size the command line reads is refused unread, as there:
// sparse, it takes no room, but read it would take 256 MB of memory.
TEST_F(WindowFixture, AFileBeyondThePictureSizeLimitIsNotImported) {
  const QString path = writePicture(dir.filePath("riesig.png"), {{0, 0}});
  ASSERT_TRUE(QFile::resize(path, picture::kMaxPictureFileBytes + 1));
  form.pressAt(250, 930);
  drop(form, path);
  ASSERT_EQ(services.messages.size(), 1U);
  EXPECT_EQ(services.messages[0], "Loading the picture failed: " + path.toStdString() +
                                      "\nfile too large (at most 256 MB)");
  EXPECT_EQ(session->image()[130], 0x02);  // the editor as it was
}

TEST_F(WindowFixture, CtrlIImportsAndCtrlEExportsInEveryFormatThatReadsBackTheSame) {
  // Shortcuts reach the active window only.
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  const QString path = writePicture(dir.filePath("logo.gif.png"), {{3, 4}, {101, 63}});
  services.files = {path};
  QTest::keyClick(&form, Qt::Key_I, Qt::ControlModifier);
  EXPECT_FALSE(services.offeredFilters.isEmpty());
  const Bildpuffer imported = session->image();
  ASSERT_TRUE(imported.lit(3, 4));
  ASSERT_TRUE(imported.lit(101, 63));

  // The format follows the extension typed, or the chosen filter's when none is.
  for (const char* name : {"out.png", "out.pbm", "out.xbm", "out.lcd", "out.h", "out.c"}) {
    services.files = {dir.filePath(name)};
    QTest::keyClick(&form, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(services.offeredFilters.size(), 5);  // one per output format
    ASSERT_TRUE(QFile::exists(dir.filePath(name))) << name;
    session->image().clear();
    services.files = {dir.filePath(name)};
    QTest::keyClick(&form, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(session->image().bytes(), imported.bytes()) << name;
  }
  EXPECT_TRUE(services.messages.empty());

  services.files = {dir.filePath("out.jpg"), dir.filePath("fehlt/out.png")};
  QTest::keyClick(&form, Qt::Key_E, Qt::ControlModifier);
  QTest::keyClick(&form, Qt::Key_E, Qt::ControlModifier);
  ASSERT_EQ(services.messages.size(), 2U);
  for (const auto& message : services.messages)
    EXPECT_EQ(message.rfind("Exporting the picture failed: ", 0), 0U) << message;
  EXPECT_FALSE(QFile::exists(dir.filePath("out.jpg")));

  services.files = {};  // Cancel: nothing happens
  QTest::keyClick(&form, Qt::Key_E, Qt::ControlModifier);
  QTest::keyClick(&form, Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(services.messages.size(), 2U);
}

TEST(WindowFiles, ASaveNameWithoutAKnownExtensionGetsTheChosenFiltersOne) {
  const QStringList filters = {"PNG-Bild (*.png)", "C-Quelltext (*.h *.c)"};
  struct Case {
    const char* typed;
    const char* filter;
    const char* expected;
  };
  for (const Case c : {Case{"/tmp/logo", "C-Quelltext (*.h *.c)", "/tmp/logo.h"},
                       Case{"/tmp/logo.c", "PNG-Bild (*.png)", "/tmp/logo.c"},
                       Case{"/tmp/logo.PNG", "C-Quelltext (*.h *.c)", "/tmp/logo.PNG"},
                       Case{"/tmp/logo.v2", "PNG-Bild (*.png)", "/tmp/logo.v2.png"}}) {
    EXPECT_EQ(withFilterSuffix(c.typed, c.filter, filters), c.expected) << c.typed;
  }
}

TEST_F(WindowFixture, TheButtonsTooltipsNameTheShortcutsAndDragAndDrop) {
  for (const char* name : {"Dateiladen", "Dateispeichern", "Command4"}) {
    const QString tip = button(name)->toolTip();
    EXPECT_TRUE(tip.contains("Ctrl+I") && tip.contains("Ctrl+E") && tip.contains("drag")) << name;
  }
}

TEST(WindowNotices, AFailedCaptureIsShownOnceAndTheProgramGoesOn) {
  auto made = std::make_unique<RecordingBridge>();
  RecordingBridge* bridge = made.get();
  SessionOptions options;
  options.capturePath = "/dev/full";
  Session session(std::move(made), options);
  ScriptedServices services;
  Form1 form(session, &services);
  clickAndWait(form, "Command1");
  const std::string notice = "Capture failed: /dev/full\nno space left";
  EXPECT_EQ(services.messages, std::vector<std::string>{notice});
  clickAndWait(form, "Bildschreiben");
  EXPECT_EQ(services.messages.size(), 1U);
  EXPECT_EQ(bridge->writes().size(), 1U + 32U);
}

// Takes every call and counts the writes by their length: tens of thousands
// of writes are too many for the recording bridge, which keeps every sample.
class CountingBridge : public testing::AcceptingBridge {
 public:
  std::map<std::size_t, int> writesOfLength;

 protected:
  void onWrite(std::span<const std::uint8_t> samples) override { ++writesOfLength[samples.size()]; }
};

TEST(WindowText, TheFieldTakesMoreThanQtsDefaultLimitAndAllOfItIsWritten) {
  auto made = std::make_unique<CountingBridge>();
  CountingBridge* bridge = made.get();
  Session session(std::move(made));
  ScriptedServices services;
  Form1 form(session, &services);
  auto* text = form.findChild<QLineEdit*>("Text2");
  text->setText(QString(40000, QChar('E')));
  EXPECT_EQ(text->text().size(), 40000);
  clickAndWait(form, "Command1");
  clickAndWait(form, "Textschreiben");
  EXPECT_EQ(bridge->writesOfLength[192], 40000);  // one glyph, eight data bytes, per character
  EXPECT_TRUE(services.messages.empty());
}

// The real dialogs: the message box and the prompt, answered by a timer.
TEST(WindowDialogs, MessageBoxHasTheTextOneOkButtonNoIconAndTheApplicationsName) {
  auto services = makeDesktopServices(nullptr);
  bool inspected = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Open failed");
    EXPECT_EQ(box->windowTitle(), "dogs102-usb");
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->standardButton(box->buttons().at(0)), QMessageBox::Ok);
    inspected = true;
    box->accept();
  });
  services->message("Open failed");
  EXPECT_TRUE(inspected);

  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "dogs102-usb");
    auto* entry = dialog->findChild<QLineEdit*>();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->text().isEmpty());
    QTest::keyClicks(entry, "mein bild");
    QTest::keyClick(entry, Qt::Key_Return);
  });
  EXPECT_EQ(services->prompt("Dateinamen"), "mein bild");
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  EXPECT_EQ(services->prompt("Dateinamen"), "");
}

// The question on closing with a changed picture: Save, Discard and Cancel,
// each answered as the user clicks it; Escape is Cancel.
TEST(WindowDialogs, TheCloseQuestionOffersSaveDiscardAndCancel) {
  auto services = makeDesktopServices(nullptr);
  using Keep = WindowServices::Keep;
  const std::pair<QMessageBox::StandardButton, Keep> answers[] = {
      {QMessageBox::Save, Keep::save},
      {QMessageBox::Discard, Keep::discard},
      {QMessageBox::Cancel, Keep::cancel},
      {QMessageBox::NoButton, Keep::cancel},  // Escape
  };
  for (const auto& [button, keep] : answers) {
    QTimer::singleShot(0, [button = button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), "dogs102-usb");
      EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
      EXPECT_EQ(box->standardButtons(),
                QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
      if (button == QMessageBox::NoButton) {
        QTest::keyClick(box, Qt::Key_Escape);
      } else {
        box->button(button)->click();
      }
    });
    EXPECT_EQ(services->askSaveChanges(), keep);
  }
}

// Qt's dialogs speak the user's language: German where the program has a
// German translation, English otherwise (Qt's French would stand beside the
// program's English).
TEST(WindowDialogs, TheStandardButtonsSpeakTheLanguageTheProgramSpeaks) {
  const struct {
    QLocale locale;
    const char* language;
    const char* cancel;
  } cases[] = {{QLocale(QLocale::German, QLocale::Germany), "de", "Abbrechen"},
               {QLocale(QLocale::German, QLocale::Austria), "de", "Abbrechen"},
               {QLocale::c(), "", "Cancel"},
               {QLocale(QLocale::French, QLocale::France), "", "Cancel"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    const InstalledTranslations installed = installTranslations(c.locale);
    EXPECT_EQ(installed.language.toStdString(), c.language);
    EXPECT_TRUE(installed.qtFound);
    auto services = makeDesktopServices(nullptr);
    QString cancel, ok;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      ASSERT_NE(buttons, nullptr);
      cancel = buttons->button(QDialogButtonBox::Cancel)->text();
      ok = buttons->button(QDialogButtonBox::Ok)->text();
      buttons->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(services->prompt("Dateinamen"), "");
    EXPECT_EQ(cancel.toStdString(), c.cancel);
    EXPECT_EQ(ok.toStdString(), "OK");
    // Back to none for the next case and the tests after this one.
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
  }
}

// The real save dialog: a name typed without an extension becomes another
// file's name once the filter's extension is added; that file is not replaced
// without asking. Each step answers the next modal dialog.
TEST(WindowDialogs, AnExistingFileNamedOnlyByTheAddedExtensionIsReplacedOnlyAfterAsking) {
  QTemporaryDir dir;
  const QString existing = dir.filePath("logo.png");
  {
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
  }
  auto services = makeDesktopServices(nullptr);
  const QStringList filters = {"PNG-Bild (*.png)", "C-Quelltext (*.h *.c)"};
  std::deque<std::function<void(QWidget*)>> steps;
  std::vector<std::string> questions;
  // Types the name and presses "Speichern" (the dialog's own accept(), which
  // asks about an existing file under the typed name).
  const auto typeName = [&dir](const char* name) {
    return [&dir, name](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      dialog->selectFile(dir.filePath(name));
      static_cast<QDialog*>(dialog)->accept();
    };
  };
  const auto answer = [&](QMessageBox::StandardButton button) {
    return [&questions, button](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      questions.push_back(box->text().toStdString());
      box->button(button)->click();
    };
  };
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (steps.empty()) {
      ADD_FAILURE() << "an unexpected dialog: " << modal->metaObject()->className();
      modal->close();
      return;
    }
    const auto step = steps.front();
    steps.pop_front();
    step(modal);
  });
  driver.start(5);

  // "No" leads back to the dialog, on the name with the extension; cancelling
  // it there chooses nothing.
  std::string proposed;
  steps = {typeName("logo"), answer(QMessageBox::No), [&proposed](QWidget* modal) {
             auto* dialog = qobject_cast<QFileDialog*>(modal);
             ASSERT_NE(dialog, nullptr);
             proposed = dialog->selectedFiles().value(0).toStdString();
             dialog->reject();
           }};
  EXPECT_EQ(services->saveFileName("Bild exportieren", filters).toStdString(), "");
  EXPECT_TRUE(steps.empty());
  const std::string question =
      QDir::toNativeSeparators(existing).toStdString() + " already exists.\nReplace it?";
  EXPECT_EQ(questions, std::vector<std::string>{question});
  EXPECT_EQ(proposed, existing.toStdString());

  // "Yes" gives the name with the extension.
  questions.clear();
  steps = {typeName("logo"), answer(QMessageBox::Yes)};
  EXPECT_EQ(services->saveFileName("Bild exportieren", filters).toStdString(),
            existing.toStdString());
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(questions, std::vector<std::string>{question});

  // A name whose extension-added file does not exist is not asked about.
  questions.clear();
  steps = {typeName("neu")};
  EXPECT_EQ(services->saveFileName("Bild exportieren", filters).toStdString(),
            dir.filePath("neu.png").toStdString());
  EXPECT_TRUE(questions.empty());
}

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(int& count) : count_(count) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count_;
    return false;
  }

 private:
  int& count_;
};

// A recording bridge whose writes wait at a gate that the test opens: the
// window's bridge work can be watched while it runs.
class GatedBridge : public RecordingBridge {
 public:
  Status write(DeviceHandle handle, std::span<const std::uint8_t> samples,
               std::uint32_t& written) override {
    {
      std::unique_lock lock(mutex_);
      ++waiting_;
      changed_.notify_all();
      changed_.wait(lock, [this] { return open_; });
      --waiting_;
    }
    return RecordingBridge::write(handle, samples, written);
  }
  void setOpen(bool open) {
    const std::lock_guard lock(mutex_);
    open_ = open;
    changed_.notify_all();
  }
  // Waits until a write waits at the closed gate.
  void awaitWriter() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_ > 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
  int waiting_ = 0;
};

// Handles events until `done` says so; false if that took more than 5 s.
bool handleEventsUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 5000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

void clickAndWaitForWriter(Form1& form, const char* name, GatedBridge& bridge) {
  QTest::mouseClick(form.findChild<QPushButton*>(name), Qt::LeftButton);
  bridge.awaitWriter();
}

// A send that takes its time: the window goes on handling events, shows that
// it is busy, takes no second click, lets the picture be drawn on, and puts
// exactly the click's bytes on the wire.
TEST(WindowResponsiveness, DuringASendTheWindowRepaintsTakesNoClickAndStillDraws) {
  QTemporaryDir dir;
  auto made = std::make_unique<GatedBridge>();
  GatedBridge* bridge = made.get();
  SessionOptions options;
  options.capturePath = dir.filePath("capture").toStdString();
  Session session(std::move(made), options);
  ScriptedServices services;
  Form1 form(session, &services);
  form.show();
  clickAndWait(form, "Command1");
  form.pressAt(50, 50);
  const Bildpuffer sent = session.image();

  bridge->setOpen(false);
  clickAndWaitForWriter(form, "Bildschreiben", *bridge);
  EXPECT_TRUE(form.busy());
  EXPECT_EQ(form.cursor().shape(), Qt::BusyCursor);
  for (const char* name : {"Command1", "LCDloeschen", "Bildschreiben", "Dateiladen", "Command3"})
    EXPECT_FALSE(form.findChild<QPushButton*>(name)->isEnabled()) << name;
  // Clicks while it runs are not queued for later.
  QTest::mouseClick(form.findChild<QPushButton*>("LCDloeschen"), Qt::LeftButton);
  // The event loop runs: a zero timer fires and a repaint happens while the send waits.
  bool fired = false;
  QTimer::singleShot(0, &form, [&] { fired = true; });
  EXPECT_TRUE(handleEventsUntil([&] { return fired; }));
  EXPECT_TRUE(form.busy());
  int paints = 0;
  PaintCounter counter(paints);
  form.installEventFilter(&counter);
  form.update();
  EXPECT_TRUE(handleEventsUntil([&] { return paints > 0; }));
  EXPECT_TRUE(form.busy());
  // A press on the grid toggles as ever; the picture that goes out is the one clicked.
  QTest::mousePress(&form, Qt::LeftButton, {}, QPoint(16, 62));
  QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(16, 62));
  EXPECT_EQ(session.image()[130], 0x02);
  // After half a second the status line says how far it is.
  auto* status = form.findChild<QLabel*>("Status");
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(handleEventsUntil([&] { return !status->text().isEmpty(); }));
  EXPECT_TRUE(form.busy());

  bridge->setOpen(true);
  form.waitUntilIdle();
  EXPECT_FALSE(form.busy());
  EXPECT_TRUE(form.findChild<QPushButton*>("LCDloeschen")->isEnabled());
  EXPECT_NE(form.cursor().shape(), Qt::BusyCursor);
  EXPECT_TRUE(status->text().isEmpty());
  EXPECT_TRUE(services.messages.empty());
  const std::vector<Bytes> expected = directWrites([&](DisplayLink& link) {
    Start(link);
    Bildschreiben(link, sent.bytes());
  });
  EXPECT_EQ(bridge->writes(), expected) << "the click during the send was not carried out later";
  EXPECT_EQ(fileBytes(dir.filePath("capture")), joined(expected));
  EXPECT_TRUE(form.pictureChanged()) << "drawn on after the picture went out";

  // Closed during a send, the window waits for the send, then asks and closes.
  bridge->setOpen(false);
  clickAndWaitForWriter(form, "LCDloeschen", *bridge);
  services.keep = WindowServices::Keep::discard;
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  bridge->setOpen(true);
  form.waitUntilIdle();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(services.saveQuestions, 1);
}

// The virtual display gets the picture after every write, not once at the end.
TEST(WindowResponsiveness, TheVirtualDisplayFollowsEachWrite) {
  SimulatedWindow simulated;
  Form1& form = simulated.form;
  int pictures = 0;
  QObject::connect(form.virtualDisplay(), &VirtualDisplay::pictureChanged, [&] { ++pictures; });
  clickAndWait(form, "Command1");
  EXPECT_EQ(pictures, 1);
  clickAndWait(form, "Bildschreiben");
  EXPECT_EQ(pictures, 1 + 32);
}


// The centre of cell (x, y) in pixels of a window whose cells are `cell` pixels.
QPoint cellCentre(const Form1& form, int x, int y) {
  const double cell = form.cellPixels();
  return {static_cast<int>((x + 0.5) * cell), static_cast<int>((y + 0.5) * cell)};
}

// Presses `button` on the first cell, moves with it held through the others,
// releases on the last.
void drag(Form1& form, Qt::MouseButton button, const std::vector<QPoint>& cells) {
  const auto send = [&](QEvent::Type type, QPoint cell, Qt::MouseButtons held) {
    const QPointF at = cellCentre(form, cell.x(), cell.y());
    QMouseEvent event(type, at, form.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
    QApplication::sendEvent(&form, &event);
  };
  send(QEvent::MouseButtonPress, cells.front(), button);
  for (std::size_t i = 1; i < cells.size(); ++i) send(QEvent::MouseMove, cells[i], button);
  send(QEvent::MouseButtonRelease, cells.back(), Qt::NoButton);
}

std::string row(const Bildpuffer& image, int y, int from, int to) {
  std::string cells;
  for (int x = from; x <= to; ++x) cells += image.lit(x, y) ? '#' : '.';
  return cells;
}

// Dragging paints: the first cell toggles, every cell entered then takes its
// new value; the right button erases the cells it enters. A fast drag leaves no gap.
TEST_F(WindowFixture, DraggingPaintsTheFirstCellsNewValueAndTheRightButtonErases) {
  drag(form, Qt::LeftButton, {{2, 2}, {6, 2}, {10, 2}});
  EXPECT_EQ(row(session->image(), 2, 0, 12), "..#########..");
  drag(form, Qt::LeftButton, {{5, 2}, {8, 2}});  // starts on a lit cell: erases
  EXPECT_EQ(row(session->image(), 2, 0, 12), "..###....##..");
  drag(form, Qt::RightButton, {{9, 2}, {12, 2}, {12, 3}});  // toggles, then erases
  EXPECT_EQ(row(session->image(), 2, 0, 12), "..###........");
  EXPECT_EQ(row(session->image(), 3, 0, 12), ".............");
  drag(form, Qt::RightButton, {{0, 5}, {3, 5}});  // an unlit first cell toggles on
  EXPECT_EQ(row(session->image(), 5, 0, 4), "#....");
  // The markers follow the buffer.
  EXPECT_EQ(at(250, 250), QColor(Qt::red));
  EXPECT_EQ(at(550, 250), form.palette().color(QPalette::Window));
  // Beyond the grid the drag runs along its edge.
  drag(form, Qt::LeftButton, {{120, 60}, {140, 60}});
  EXPECT_EQ(row(session->image(), 60, 118, 127), "..########");
}

// Every change of the picture is one step back and forth: strokes, the
// editor's clearing, loading, importing and the text writer's clearing.
TEST_F(WindowFixture, UndoAndRedoEveryChangeOfThePictureByTheKeys) {
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(&form, k, modifiers);
  };
  drag(form, Qt::LeftButton, {{1, 1}, {4, 1}});
  click("Command4");  // clears the picture
  EXPECT_EQ(row(session->image(), 1, 0, 5), "......");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(row(session->image(), 1, 0, 5), ".####.");
  EXPECT_EQ(at(250, 150), QColor(Qt::red)) << "drawn again";
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(row(session->image(), 1, 0, 5), "......");
  key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(row(session->image(), 1, 0, 5), ".####.");
  key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(row(session->image(), 1, 0, 5), "......");

  // A loaded file and an imported picture.
  session->image().toggle(7, 7);
  services.answers = {"sieben"};
  click("Dateispeichern");
  session->image().clear();
  services.answers = {"sieben"};
  click("Dateiladen");
  drop(form, writePicture(dir.filePath("punkt.png"), {{9, 9}}));
  EXPECT_TRUE(session->image().lit(9, 9));
  form.undo();
  EXPECT_TRUE(session->image().lit(7, 7));
  form.undo();
  EXPECT_FALSE(session->image().lit(7, 7));

  // The text writer's clearing of the surface: undone, the grid and markers are back.
  click("Command1");
  form.redo();
  form.redo();
  ASSERT_TRUE(session->image().lit(9, 9));
  form.findChild<QLineEdit*>("Text2")->setText(QString(17, QChar('E')));
  click("Textschreiben");
  EXPECT_EQ(redPixels(), 0);
  form.undo();
  EXPECT_EQ(at(950, 950), QColor(Qt::red));
  EXPECT_EQ(at(0, 3050), QColor(1, 0, 0)) << "the grid's frame";
}

TEST_F(WindowFixture, AtLeastAHundredStepsCanBeUndoneAndRedone) {
  for (int i = 0; i < 150; ++i) form.pressAt(50 + 100 * (i % 128), 50 + 100 * (i / 128));
  for (int i = 0; i < 150; ++i) form.undo();
  EXPECT_EQ(std::count(session->image().bytes().begin(), session->image().bytes().end(), 0), 1024);
  EXPECT_EQ(redPixels(), 0);
  for (int i = 0; i < 150; ++i) form.redo();
  EXPECT_TRUE(session->image().lit(127, 0));
  EXPECT_TRUE(session->image().lit(21, 1));
  EXPECT_FALSE(session->image().lit(22, 1));
}

// On the shown grid the columns the module does not show are shaded and the
// pages are marked; a pixel there can still be drawn.
TEST_F(WindowFixture, TheGridShadesTheHiddenColumnsAndMarksThePages) {
  form.show();
  const auto shown = [&](int x, int y) { return form.grab().toImage().pixelColor(x, y); };
  const QColor background = form.palette().color(QPalette::Window);
  EXPECT_EQ(shown(110 * 100 / 15, 203), background) << "nothing before the grid is shown";
  click("Command4");
  const QImage view = form.grab().toImage();
  const QPoint visible = cellCentre(form, 50, 3);
  const QPoint hidden = cellCentre(form, 110, 3);
  EXPECT_EQ(view.pixelColor(visible.x() + 2, visible.y() + 2), background);
  EXPECT_LT(view.pixelColor(hidden.x() + 2, hidden.y() + 2).lightness(), background.lightness());
  bool pageLine = false;
  for (int y = 51; y <= 55; ++y) pageLine |= view.pixelColor(visible.x() + 2, y) == QColor(40, 90, 220);
  EXPECT_TRUE(pageLine) << "a line between page 0 and page 1";
  form.pressAt(11050, 350);
  EXPECT_TRUE(session->image().lit(110, 3));
}

// The grid grows in whole pixels a cell with the window, the buttons keep to
// the right edge and the text field to the bottom; a small screen still shows
// every control.
TEST_F(WindowFixture, TheWindowResizesTheGridInWholePixelsAndFitsASmallScreen) {
  form.show();
  form.pressAt(250, 930);
  EXPECT_DOUBLE_EQ(form.cellPixels(), 100.0 / 15);
  const auto controlsFit = [&](const char* what) {
    SCOPED_TRACE(what);
    const QRect grid(0, 0, static_cast<int>(128 * form.cellPixels()),
                     static_cast<int>(64 * form.cellPixels()));
    std::vector<QRect> taken{grid};
    for (QWidget* control : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (control->objectName() == "Status") continue;
      EXPECT_TRUE(form.rect().contains(control->geometry())) << control->objectName().toStdString();
      for (const QRect& other : taken)
        EXPECT_FALSE(other.intersects(control->geometry())) << control->objectName().toStdString();
      taken.push_back(control->geometry());
    }
  };
  controlsFit("laid out");
  struct Case {
    QSize size;
    double cell;
  };
  for (const Case& c : {Case{{1092 * 2, 771 * 2}, 13}, Case{{1300, 771}, 100.0 / 15},
                        Case{{1300, 900}, 7}, Case{{900, 600}, 5}}) {
    form.resize(c.size);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.size(), c.size);
    EXPECT_DOUBLE_EQ(form.cellPixels(), c.cell) << c.size.width();
    controlsFit("resized");
    EXPECT_EQ(button("Command1")->geometry().right(), form.width() - 12);
    // The drawing is drawn again at the new size, and presses find their cells.
    const QPoint marked = cellCentre(form, 2, 9);
    EXPECT_EQ(form.surfaceImage().pixelColor(marked), QColor(Qt::red));
    drag(form, Qt::LeftButton, {{3, 9}});
    EXPECT_TRUE(session->image().lit(3, 9));
    form.pressAt(350, 950);
  }
  // QT_SCALE_FACTOR=2 on a 1600 x 1000 screen: 800 x 500 to place the window in.
  form.fitInto(QRect(0, 0, 800, 500));
  QCoreApplication::processEvents();
  EXPECT_LE(form.width(), 800);
  EXPECT_LE(form.height(), 500 - 30);
  controlsFit("fitted");
}

TEST(WindowSimulation, TheVirtualDisplayOpensBesideAndReopensWithCtrlD) {
  SimulatedWindow simulated;
  Form1& form = simulated.form;
  form.show();
  form.showVirtualDisplay();
  VirtualDisplay* display = form.virtualDisplay();
  EXPECT_TRUE(display->isVisible());
  for (QPushButton* button : form.findChildren<QPushButton*>()) {
    const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_FALSE(display->frameGeometry().intersects(onScreen))
        << button->objectName().toStdString();
  }
  display->close();
  EXPECT_FALSE(display->isVisible());
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QTest::keyClick(&form, Qt::Key_D, Qt::ControlModifier);
  EXPECT_TRUE(display->isVisible());
}

// The real message box: the failure is shown, and the event loop goes on.
TEST(WindowBridgeFailure, ARefusedOpenShowsTheRealMessageAndTheWindowStays) {
  QTemporaryDir dir;
  RecordingBridge* bridge = nullptr;
  const auto session = recordingSession(bridge, dir.path());
  bridge->refuse("open");
  Form1 form(*session);
  form.show();
  QString shown;
  QTimer dismiss;
  QObject::connect(&dismiss, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
  dismiss.start(5);
  clickAndWait(form, "Command1");
  EXPECT_EQ(shown, "Open failed");
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(bridge->names(), std::vector<std::string>{"open"});
  clickAndWait(form, "Command1");
  EXPECT_EQ(bridge->names(), (std::vector<std::string>{"open", "open", "baud", "mode", "write"}));
}

TEST(WindowSimulation, TheVirtualDisplayShowsWhatTheWindowSent) {
  SimulatedWindow simulated;
  Session& session = simulated.session;
  ScriptedServices& services = simulated.services;
  Form1& form = simulated.form;
  ASSERT_NE(form.virtualDisplay(), nullptr);
  EXPECT_EQ(form.virtualDisplay()->windowTitle(), "Virtuelles Display");
  clickAndWait(form, "Command1");
  form.pressAt(50, 50);       // pixel (0, 0)
  form.pressAt(10150, 6350);  // pixel (101, 63)
  clickAndWait(form, "Bildschreiben");
  const QImage picture = form.virtualDisplay()->picture();
  ASSERT_EQ(picture.size(), QSize(102, 64));
  const QColor on = picture.pixelColor(0, 0);
  const QColor off = picture.pixelColor(1, 0);
  EXPECT_NE(on, off);
  EXPECT_EQ(picture.pixelColor(101, 63), on);
  EXPECT_EQ(picture.pixelColor(100, 63), off);
  EXPECT_EQ(session.model()->oddities().total(), 0U);

  // A picture dropped on the window reaches the display with "Bildschreiben".
  QTemporaryDir dir;
  drop(form, writePicture(dir.filePath("punkt.png"), {{50, 30}}));
  clickAndWait(form, "Bildschreiben");
  const QImage after = form.virtualDisplay()->picture();
  EXPECT_EQ(after.pixelColor(50, 30), on);
  EXPECT_EQ(after.pixelColor(0, 0), off);
  EXPECT_TRUE(services.messages.empty());
}

// The icon comes with the program (no theme on the test machine has it) and
// draws something; the desktop entry's name is the installed one's, the
// AppStream id the build gives.
TEST(ApplicationIdentity, TheWindowsCarryTheProgramsIconAndDesktopEntry) {
  identifyApplication();
  EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), DOGS_APP_ID);
  const QImage icon = QApplication::windowIcon().pixmap(48, 48).toImage();
  ASSERT_FALSE(icon.isNull());
  bool drawn = false;
  for (int y = 0; y < icon.height() && !drawn; ++y)
    for (int x = 0; x < icon.width() && !drawn; ++x) drawn = qAlpha(icon.pixel(x, y)) != 0;
  EXPECT_TRUE(drawn) << "the icon is empty";
}

// The virtual display opens beside the main window and wholly inside the
// screen's available area (here 1000 x 700 below a 30-pixel panel).
TEST(VirtualDisplayPlacement, BesideTheMainWindowInsideTheAvailableArea) {
  const QRect available(0, 30, 1000, 700);
  const QSize display(650, 420);
  struct Case {
    const char* what;
    QRect main;
    QPoint expected;
  };
  const Case cases[] = {
      {"room right", {10, 40, 300, 200}, {10 + 300 + 16, 40}},
      {"room right up to the last pixel", {0, 40, 1000 - 650 - 16, 200}, {1000 - 650, 40}},
      {"room left only", {700, 100, 250, 200}, {700 - 16 - 650, 100}},
      {"room left up to the first pixel", {650 + 16, 100, 300, 200}, {0, 100}},
      {"no room: over the main window's left part", {300, 100, 400, 200}, {300, 100}},
      {"no room, main window far right: against the right edge",
       {500, 100, 400, 200},
       {1000 - 650, 100}},
      {"main window low: moved up", {10, 600, 300, 120}, {326, 730 - 420}},
      {"main window above the area: moved down", {10, 0, 300, 120}, {326, 30}},
      {"main window partly off the left edge", {-200, 40, 300, 200}, {116, 40}},
  };
  for (const Case& c : cases) {
    const QPoint at = placeBeside(c.main, display, available);
    EXPECT_EQ(at, c.expected) << c.what;
    EXPECT_TRUE(available.contains(QRect(at, display))) << c.what;
  }
  // Larger than the area: the top-left corner stays inside, the title bar reachable.
  EXPECT_EQ(placeBeside({300, 100, 400, 200}, QSize(1200, 900), available), QPoint(0, 30));
  // Room on both sides, right exactly up to the last pixel: still right.
  EXPECT_EQ(placeBeside({666, 40, 1034 - 666, 200}, display, QRect(0, 0, 1700, 1000)),
            QPoint(1050, 40));
  // A second screen to the right: the same rules within its own area.
  EXPECT_EQ(placeBeside({1500, 40, 300, 200}, display, QRect(1000, 0, 1280, 1024)),
            QPoint(1500, 40));
}

}  // namespace
}  // namespace dogs

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName("dogs102-usb");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
