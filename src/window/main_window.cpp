#include "window/main_window.h"

#include <QCoreApplication>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <cmath>
#include <cstdio>
#include <limits>

#include "image/editor.h"
#include "translations/bridge_texts.h"
#include "window/virtual_display.h"

namespace dogs {
namespace {

int pixels(int twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

QColor toQColor(Colour colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

QRectF twipsRect(int x1, int y1, int x2, int y2) {
  return QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
}

// The reason of a failed bridge call, for whoever started the program from a
// terminal; the user sees the fixed message.
void printReason(const BridgeError& failure) {
  std::fprintf(stderr, "%s: %s\n", kApplicationName,
               bridgeDiagnostic(failure).toLocal8Bit().constData());
}

QStringList toQStringList(const std::vector<std::string>& entries) {
  QStringList list;
  for (const std::string& entry : entries) list << QString::fromStdString(entry);
  return list;
}

}  // namespace

Form1::Form1(Session& session, WindowServices* services, QWidget* parent)
    : QWidget(parent),
      session_(session),
      ownServices_(services == nullptr ? makeDesktopServices(this) : nullptr),
      services_(services == nullptr ? *ownServices_ : *services) {
  setWindowTitle(kWindowCaption);
  setFixedSize(pixels(kClientWidthTwips), pixels(kClientHeightTwips));

  const qreal ratio = devicePixelRatioF();
  surface_ = QImage(size() * ratio, QImage::Format_RGB32);
  surface_.setDevicePixelRatio(ratio);
  surface_.fill(palette().color(QPalette::Window));

  // Name, caption, left, top, width, height in twips, as laid out top to bottom.
  QPushButton* start =
      addButton("Command1", "Start", 14400, 120, 1815, 1095, [this] { session_.start(); });
  QPushButton* clearDisplay = addButton("LCDloeschen", "LCD loeschen", 14400, 1440, 1815, 1215,
                                        [this] { session_.clearDisplay(); });
  QPushButton* sendImage = addButton("Bildschreiben", "Bildschreiben", 14400, 2880, 1815, 1095,
                                     [this] { session_.sendImage(); });
  QPushButton* showEditor = addButton("Command4", "Editor einblenden", 14400, 4080, 1815, 1095,
                                      [this] { EditorEinblenden(*this, session_.image()); });
  QPushButton* load =
      addButton("Dateiladen", "Datei laden", 14400, 5280, 1815, 1095, [this] { loadImage(); });
  QPushButton* save = addButton("Dateispeichern", "Datei speichern", 14400, 6600, 1815, 1095,
                                [this] { saveImage(); });
  QPushButton* close = addButton("Command3", "Schliessen", 14400, 7920, 1815, 1215, [this] {
    if (const auto failure = session_.close()) {
      printReason(*failure);
      services_.message(QString::fromUtf8(failure->message()));
    }
  });
  QPushButton* writeText =
      addButton("Textschreiben", "Textschreiben", 14400, 9360, 1815, 1095,
                [this] { session_.writeText(Text2->text().toStdU32String()); });
  // Made after the buttons: the focus chain starts in the order widgets are made.
  Text2 = new QLineEdit(this);  // NOLINT(cppcoreguidelines-prefer-member-initializer)
  Text2->setObjectName("Text2");
  Text2->setGeometry(pixels(360), pixels(9960), pixels(13815), pixels(375));
  // Qt cuts a line edit's text at 32,767 characters unless told otherwise;
  // the text writer takes any length, so the field does too.
  Text2->setMaxLength(std::numeric_limits<int>::max());

  // Import and export sit on keys and drag and drop, so the nine controls stay
  // as they are; the tooltips say where to find them.
  // The captions are the window's own in every language; the tooltips and the
  // dialogs follow the user's.
  const QString fileHint =
      QStringLiteral("\n\n") +
      QCoreApplication::translate(
          "window",
          "Pictures of every format (PNG, GIF, JPEG, BMP, ...): Ctrl+I or drag "
          "a file onto the window.\nExport as PNG, PBM, XBM or C source "
          "for firmware: Ctrl+E.");
  load->setToolTip(
      QCoreApplication::translate("window", "Load the image file NAME.lcd into the editor.") +
      fileHint);
  save->setToolTip(QCoreApplication::translate("window", "Save the editor's picture as NAME.lcd.") +
                   fileHint);
  showEditor->setToolTip(
      QCoreApplication::translate("window", "Show the grid and clear the picture.") + fileHint);
  setAcceptDrops(true);
  auto* importKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_I), this);
  connect(importKey, &QShortcut::activated, this, &Form1::importWithDialog);
  auto* exportKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this);
  connect(exportKey, &QShortcut::activated, this, &Form1::exportWithDialog);

  // Tab order 0 to 8.
  QWidget* const order[] = {start, close, clearDisplay, sendImage, showEditor,
                            save,  load,  writeText,    Text2};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

  // The text writer's line advance clears the whole drawing, the editor included.
  session_.setLineAdvanceHandler([this] { clear(); });
  // Notices arrive in the middle of a command; they are shown once it is done.
  session_.setNoticeHandler(
      [this](const std::string& text) { notices_.push_back(QString::fromStdString(text)); });
  if (session_.model() != nullptr) {
    virtualDisplay_ = new VirtualDisplay(*session_.model(), this);
    session_.setDisplayChangedHandler([this] { virtualDisplay_->update(); });
  }
}

Form1::~Form1() {
  session_.setLineAdvanceHandler({});
  session_.setDisplayChangedHandler({});
  session_.setNoticeHandler({});
}

QPushButton* Form1::addButton(const char* name, const char* caption, int left, int top, int width,
                              int height, std::function<void()> command) {
  auto* button = new QPushButton(QString::fromLatin1(caption), this);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(pixels(left), pixels(top), pixels(width), pixels(height));
  connect(button, &QPushButton::clicked, this,
          [this, command = std::move(command)] { run(command); });
  return button;
}

void Form1::run(const std::function<void()>& command) {
  if (ended_) return;
  try {
    command();
  } catch (const BridgeError& failure) {
    // The reason goes to standard error for whoever started the program from
    // a terminal; the user sees the fixed message, then the program ends.
    printReason(failure);
    ended_ = true;
    showNotices();
    services_.message(QString::fromUtf8(failure.message()));
    services_.endProgram();
    return;
  }
  showNotices();
}

void Form1::showNotices() {
  while (!notices_.isEmpty()) services_.message(notices_.takeFirst());
}

void Form1::saveImage() {
  const QString name = services_.prompt(kFileNamePrompt);
  if (name.isEmpty()) return;  // Cancel or no name: nothing is written
  if (const auto failure = session_.saveImage(name.toStdString()))
    services_.message(QString::fromStdString(*failure));
}

void Form1::importPicture(const QString& path) {
  run([&] {
    // Decoded first: a file that is no picture leaves the editor as it was.
    if (const auto failure = session_.importPicture(path.toStdString())) {
      services_.message(QString::fromStdString(*failure));
      return;
    }
    // Then shown as a loaded image file is: the empty grid, then the lit pixels.
    const Bildpuffer imported = session_.image();
    EditorEinblenden(*this, session_.image());
    session_.image() = imported;
    PunkteZeichnen(*this, session_.image());
  });
}

void Form1::importWithDialog() {
  if (ended_) return;
  const QString path =
      services_.openFileName(QCoreApplication::translate("window", "Import picture"),
                             toQStringList(Session::importFilters()));
  if (!path.isEmpty()) importPicture(path);
}

void Form1::exportWithDialog() {
  if (ended_) return;
  const QString path =
      services_.saveFileName(QCoreApplication::translate("window", "Export picture"),
                             toQStringList(Session::exportFilters()));
  if (path.isEmpty()) return;
  if (const auto failure = session_.exportImage(path.toStdString()))
    services_.message(QString::fromStdString(*failure));
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
  if (!ended_ && event->mimeData()->hasUrls() && event->mimeData()->urls().value(0).isLocalFile())
    event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  importPicture(urls.first().toLocalFile());
}

void Form1::loadImage() {
  EditorEinblenden(*this, session_.image());
  const QString name = services_.prompt(kFileNamePrompt);
  if (name.isEmpty()) return;  // Cancel or no name: nothing is opened
  if (const auto failure = session_.loadImage(name.toStdString())) {
    services_.message(QString::fromStdString(*failure));
    return;
  }
  PunkteZeichnen(*this, session_.image());
}

void Form1::pressAt(double x, double y) {
  run([&] { Mausdruck(*this, session_.image(), x, y); });
}

void Form1::mousePressEvent(QMouseEvent* event) {
  // Presses on the controls stay with the controls; these are the surface's.
  const QPointF position = event->position() * kTwipsPerPixel;
  pressAt(position.x(), position.y());
  event->accept();
}

QPainter& Form1::surfacePainter() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(&surface_);
    painter_->scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
  }
  update();
  return *painter_;
}

void Form1::endPainting() { painter_.reset(); }

void Form1::paintEvent(QPaintEvent*) {
  endPainting();
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), surface_);
}

// ---- drawing surface

void Form1::line(int x1, int y1, int x2, int y2, Colour colour) {
  QPainter& painter = surfacePainter();
  painter.setPen(QPen(toQColor(colour), 0));  // cosmetic: one pixel wide
  painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void Form1::rectangle(int x1, int y1, int x2, int y2, Colour colour) {
  QPainter& painter = surfacePainter();
  painter.setPen(QPen(toQColor(colour), 0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(twipsRect(x1, y1, x2, y2));
}

void Form1::fillRectangle(int x1, int y1, int x2, int y2, Colour colour) {
  surfacePainter().fillRect(twipsRect(x1, y1, x2, y2), toQColor(colour));
}

void Form1::clear() {
  endPainting();
  surface_.fill(palette().color(QPalette::Window));
  update();
}

Colour Form1::backgroundColour() const {
  const QColor colour = palette().color(QPalette::Window);
  return static_cast<Colour>(colour.red()) | static_cast<Colour>(colour.green()) << 8 |
         static_cast<Colour>(colour.blue()) << 16;
}

}  // namespace dogs
