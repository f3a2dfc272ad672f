#include "window/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "translations/bridge_texts.h"
#include "window/virtual_display.h"

namespace dogs {
namespace {

int pixels(int twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

// The window's size as laid out in twips.
const QSize kLaidOutSize(pixels(kClientWidthTwips), pixels(kClientHeightTwips));

// The buttons, top to bottom: name, caption, left, top, width, height in twips.
struct ButtonPlace {
  const char* name;
  const char* caption;
  int left, top, width, height;
};
constexpr ButtonPlace kButtons[] = {
    {"Command1", "Start", 14400, 120, 1815, 1095},
    {"LCDloeschen", "LCD loeschen", 14400, 1440, 1815, 1215},
    {"Bildschreiben", "Bildschreiben", 14400, 2880, 1815, 1095},
    {"Command4", "Editor einblenden", 14400, 4080, 1815, 1095},
    {"Dateiladen", "Datei laden", 14400, 5280, 1815, 1095},
    {"Dateispeichern", "Datei speichern", 14400, 6600, 1815, 1095},
    {"Command3", "Schliessen", 14400, 7920, 1815, 1215},
    {"Textschreiben", "Textschreiben", 14400, 9360, 1815, 1095},
};
constexpr QRect kTextFieldTwips(360, 9960, 13815, 375);
// The status line sits below the text field, as wide as it.
constexpr int kStatusTop = 705;  // pixels at the laid-out size
constexpr int kStatusHeight = 20;
// The smallest size the window can be made: every control still has room.
const QSize kMinimumSize(700, 450);

// Shade over the hidden columns 102-127 and the page boundaries' colour.
const QColor kHiddenShade(0, 0, 0, 48);
const QColor kPageLine(40, 90, 220);
constexpr int kVisibleColumns = 102;
constexpr int kRowsPerPage = 8;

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

// Pixels a grid cell takes when the laid-out size is multiplied by `factor`:
// the laid-out 100 / 15 at that size and up to where 7 whole pixels fit,
// whole pixels beyond and below it.
double cellPixelsAt(double factor) {
  const double exact = static_cast<double>(kCellTwips) / kTwipsPerPixel * factor;
  if (factor >= 1.0 && exact < 7.0) return static_cast<double>(kCellTwips) / kTwipsPerPixel;
  return std::max(2.0, std::floor(exact));
}

}  // namespace

Form1::Form1(Session& session, WindowServices* services, QWidget* parent)
    : QWidget(parent),
      session_(session),
      ownServices_(services == nullptr ? makeDesktopServices(this) : nullptr),
      services_(services == nullptr ? *ownServices_ : *services) {
  setWindowTitle(kWindowCaption);
  setMinimumSize(kMinimumSize);
  resize(kLaidOutSize);
  // Clicks on the grid take the focus from the text field, so that Ctrl+Z
  // undoes the drawing rather than the typing.
  setFocusPolicy(Qt::ClickFocus);

  const std::function<void()> commands[] = {
      [this] { start(); },
      [this] { runOnBridge([this] { session_.clearDisplay(); }); },
      [this] {
        // The picture as it is now goes out; drawing on goes into the next one.
        const Bildpuffer picture = session_.image();
        runOnBridge([this, picture] { session_.sendImage(picture); },
                    [this, picture] { kept_ = picture; });
      },
      [this] {
        const EditorState before = state();
        EditorEinblenden(*this, session_.image());
        view_ = View::grid;
        recordChange(before);
      },
      [this] { loadImage(); },
      [this] { saveImage(); },
      [this] {
        // A failed close is shown as every failure is; the bridge counts as closed.
        runOnBridge(
            [this] {
              if (auto failure = session_.close()) throw BridgeError(*failure);
            },
            [this] { bridgeOpen_ = false; });
      },
      [this] {
        const std::u32string text = Text2->text().toStdU32String();
        runOnBridge([this, text] { session_.writeText(text); });
      },
  };
  for (std::size_t i = 0; i < std::size(kButtons); ++i)
    buttons_.push_back(addButton(kButtons[i].name, kButtons[i].caption, commands[i]));
  QPushButton* const startButton = buttons_[0];
  QPushButton* const clearButton = buttons_[1];
  QPushButton* const sendButton = buttons_[2];
  QPushButton* const editorButton = buttons_[3];
  QPushButton* const loadButton = buttons_[4];
  QPushButton* const saveButton = buttons_[5];
  QPushButton* const closeButton = buttons_[6];
  QPushButton* const textButton = buttons_[7];

  // Made after the buttons: the focus chain starts in the order widgets are made.
  Text2 = new QLineEdit(this);  // NOLINT(cppcoreguidelines-prefer-member-initializer)
  Text2->setObjectName("Text2");
  // Qt cuts a line edit's text at 32,767 characters unless told otherwise;
  // the text writer takes any length, so the field does too.
  Text2->setMaxLength(std::numeric_limits<int>::max());
  status_ = new QLabel(this);  // NOLINT(cppcoreguidelines-prefer-member-initializer)
  status_->setObjectName("Status");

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
  loadButton->setToolTip(
      QCoreApplication::translate("window", "Load the image file NAME.lcd into the editor.") +
      fileHint);
  saveButton->setToolTip(QCoreApplication::translate("window", "Save the editor's picture as NAME.lcd.") +
                   fileHint);
  editorButton->setToolTip(
      QCoreApplication::translate("window", "Show the grid and clear the picture.") + fileHint);
  setAcceptDrops(true);
  const auto shortcut = [this](const QKeySequence& keys, void (Form1::*action)()) {
    auto* key = new QShortcut(keys, this);
    connect(key, &QShortcut::activated, this, action);
  };
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_I), &Form1::importWithDialog);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_E), &Form1::exportWithDialog);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), &Form1::undo);
  shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &Form1::redo);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), &Form1::redo);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_D), &Form1::showVirtualDisplay);

  // Tab order 0 to 8.
  QWidget* const order[] = {startButton, closeButton, clearButton, sendButton, editorButton,
                            saveButton,  loadButton,  textButton,  Text2};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

  // The session's handlers run on the bridge thread; what they change here is
  // handed over to this one, in the order they came.
  // The text writer's line advance clears the whole drawing, the editor included.
  session_.setLineAdvanceHandler([this] {
    QMetaObject::invokeMethod(
        this,
        [this] {
          const EditorState before = state();
          clear();
          view_ = View::cleared;
          recordChange(before);
        },
        Qt::QueuedConnection);
  });
  // Notices arrive in the middle of a command; they are shown once it is done.
  session_.setNoticeHandler([this](const std::string& text) {
    QMetaObject::invokeMethod(
        this, [this, notice = QString::fromStdString(text)] { notices_.push_back(notice); },
        Qt::QueuedConnection);
  });
  if (session_.model() != nullptr) {
    virtualDisplay_ = new VirtualDisplay(*session_.model(), this);
    session_.setDisplayChangedHandler([this] {
      const QImage picture = VirtualDisplay::render(*session_.model());
      QMetaObject::invokeMethod(
          virtualDisplay_, [display = virtualDisplay_, picture] { display->setPicture(picture); },
          Qt::QueuedConnection);
    });
  }

  progressTimer_.setInterval(100);
  connect(&progressTimer_, &QTimer::timeout, this, &Form1::showProgress);
  layOut();
}

Form1::~Form1() {
  if (worker_.joinable()) worker_.join();
  session_.setLineAdvanceHandler({});
  session_.setDisplayChangedHandler({});
  session_.setNoticeHandler({});
}

QPushButton* Form1::addButton(const char* name, const char* caption,
                              std::function<void()> command) {
  auto* button = new QPushButton(QString::fromLatin1(caption), this);
  button->setObjectName(QString::fromLatin1(name));
  connect(button, &QPushButton::clicked, this, [this, command = std::move(command)] {
    if (!busy()) command();
  });
  return button;
}

// ---- bridge work

void Form1::start() {
  // "Start" while the bridge is open closes it first: a second open of the
  // same device would be refused.
  const bool reopen = bridgeOpen_;
  runOnBridge(
      [this, reopen] {
        if (reopen) {
          if (const auto failure = session_.close()) printReason(*failure);
        }
        session_.start();
      },
      [this] { bridgeOpen_ = true; }, true);
}

void Form1::runOnBridge(std::function<void()> work, std::function<void()> done, bool starts) {
  if (busy()) return;
  done_ = std::move(done);
  startWork_ = starts;
  setBusy(true);
  worker_ = std::thread([this, work = std::move(work)] {
    std::optional<BridgeError> failure;
    try {
      work();
    } catch (const BridgeError& error) {
      failure = error;
    }
    QMetaObject::invokeMethod(
        this, [this, failure] { finishBridgeWork(failure); }, Qt::QueuedConnection);
  });
}

void Form1::finishBridgeWork(const std::optional<BridgeError>& failure) {
  worker_.join();
  setBusy(false);
  showNotices();
  if (failure) {
    // The reason goes to standard error for whoever started the program from
    // a terminal; the user sees the fixed message. The rest of the click is
    // not done, the bridge is closed, and the window goes on: "Start" opens
    // it again.
    printReason(*failure);
    services_.message(QString::fromUtf8(failure->message()));
    const bool opened = startWork_ ? failure->operation() != BridgeOperation::open : bridgeOpen_;
    bridgeOpen_ = false;
    if (opened && failure->operation() != BridgeOperation::close) {
      if (const auto closing = session_.close()) printReason(*closing);
    }
  } else if (done_) {
    done_();
  }
  done_ = nullptr;
  if (closeWhenIdle_) {
    closeWhenIdle_ = false;
    close();
  }
}

void Form1::setBusy(bool busy) {
  for (QPushButton* button : buttons_) button->setEnabled(!busy);
  if (busy) {
    setCursor(Qt::BusyCursor);
    samplesBefore_ = session_.samplesSent();
    workClock_.start();
    progressTimer_.start();
  } else {
    unsetCursor();
    progressTimer_.stop();
    status_->clear();
  }
}

void Form1::showProgress() {
  constexpr qint64 kQuietMilliseconds = 500;
  const qint64 elapsed = workClock_.elapsed();
  if (elapsed < kQuietMilliseconds) return;
  status_->setText(QCoreApplication::translate("window", "Sending to the display: %L1 samples, %2 s")
                       .arg(session_.samplesSent() - samplesBefore_)
                       .arg(static_cast<double>(elapsed) / 1000.0, 0, 'f', 1));
}

void Form1::waitUntilIdle() {
  while (busy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QCoreApplication::processEvents();
}

void Form1::showNotices() {
  while (!notices_.isEmpty()) services_.message(notices_.takeFirst());
}

// ---- image files

void Form1::saveImage() {
  const QString name = services_.prompt(kFileNamePrompt);
  if (name.isEmpty()) return;  // Cancel or no name: nothing is written
  const QString path = QString::fromStdString(session_.imageFilePath(name.toStdString()));
  if (QFileInfo::exists(path) && !services_.mayReplace(path)) return;
  if (const auto failure = session_.saveImage(name.toStdString())) {
    services_.message(QString::fromStdString(*failure));
    return;
  }
  kept_ = session_.image();
}

void Form1::loadImage() {
  // Asked first: Cancel, or a file that cannot be read, leaves everything as it was.
  const QString name = services_.prompt(kFileNamePrompt);
  if (name.isEmpty()) return;
  const Bildpuffer before = session_.image();
  if (const auto failure = session_.loadImage(name.toStdString())) {
    services_.message(QString::fromStdString(*failure));
    return;
  }
  const Bildpuffer loaded = session_.image();
  session_.image() = before;
  showLoaded(loaded);
  kept_ = loaded;
}

void Form1::showLoaded(const Bildpuffer& picture) {
  const EditorState before = state();
  EditorEinblenden(*this, session_.image());
  session_.image() = picture;
  PunkteZeichnen(*this, session_.image());
  view_ = View::grid;
  recordChange(before);
}

void Form1::importPicture(const QString& path) {
  const Bildpuffer before = session_.image();
  // Decoded first: a file that is no picture leaves the editor as it was.
  if (const auto failure = session_.importPicture(path.toStdString())) {
    services_.message(QString::fromStdString(*failure));
    return;
  }
  const Bildpuffer imported = session_.image();
  session_.image() = before;
  showLoaded(imported);
}

void Form1::importWithDialog() {
  const QString path =
      services_.openFileName(QCoreApplication::translate("window", "Import picture"),
                             toQStringList(Session::importFilters()));
  if (!path.isEmpty()) importPicture(path);
}

void Form1::exportWithDialog() {
  const QString path =
      services_.saveFileName(QCoreApplication::translate("window", "Export picture"),
                             toQStringList(Session::exportFilters()));
  if (path.isEmpty()) return;
  if (const auto failure = session_.exportImage(path.toStdString()))
    services_.message(QString::fromStdString(*failure));
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls() && event->mimeData()->urls().value(0).isLocalFile())
    event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  importPicture(urls.first().toLocalFile());
}

// ---- closing

void Form1::closeEvent(QCloseEvent* event) {
  if (busy()) {
    // The bridge work finishes first; the window closes after it.
    closeWhenIdle_ = true;
    event->ignore();
    return;
  }
  if (pictureChanged()) {
    switch (services_.askSaveChanges()) {
      case WindowServices::Keep::save:
        saveImage();
        if (pictureChanged()) {  // not saved after all: Cancel at the prompt, or a failure
          event->ignore();
          return;
        }
        break;
      case WindowServices::Keep::discard:
        break;
      case WindowServices::Keep::cancel:
        event->ignore();
        return;
    }
  }
  if (virtualDisplay_ != nullptr) virtualDisplay_->close();
  event->accept();
}

// ---- the editor

std::optional<std::pair<int, int>> Form1::cellAt(const QPointF& position) const {
  const QPointF twips = position / pixelsPerTwip_;
  if (!(twips.x() >= 0 && twips.y() >= 0 && twips.x() < kEditorWidthTwips &&
        twips.y() < kEditorHeightTwips))
    return std::nullopt;
  return std::pair{static_cast<int>(std::floor(twips.x() / kCellTwips)),
                   static_cast<int>(std::floor(twips.y() / kCellTwips))};
}

void Form1::recordChange(const EditorState& before) {
  if (before.view != view_ || before.picture.bytes() != session_.image().bytes())
    history_.record(before);
}

void Form1::restore(const EditorState& target) {
  view_ = target.view;
  if (view_ == View::grid) {
    EditorEinblenden(*this, session_.image());
  } else {
    fillRectangle(0, 0, kEditorWidthTwips, kEditorHeightTwips, backgroundColour());
  }
  session_.image() = target.picture;
  if (view_ != View::cleared) PunkteZeichnen(*this, session_.image());
}

void Form1::undo() {
  stroke_.reset();
  if (auto earlier = history_.undo(state())) restore(*earlier);
}

void Form1::redo() {
  stroke_.reset();
  if (auto later = history_.redo(state())) restore(*later);
}

void Form1::pressAt(double x, double y) {
  const EditorState before = state();
  Mausdruck(*this, session_.image(), x, y);
  recordChange(before);
}

void Form1::mousePressEvent(QMouseEvent* event) {
  // Presses on the controls stay with the controls; these are the surface's.
  event->accept();
  setFocus(Qt::MouseFocusReason);
  if (stroke_) return;  // a second button during a drag
  const QPointF twips = event->position() / pixelsPerTwip_;
  pressAt(twips.x(), twips.y());
  // The first cell toggles; the cells the drag enters then take its new
  // value, or are erased with the right button.
  if (const auto cell = cellAt(event->position())) {
    const bool lit = event->button() != Qt::RightButton &&
                     session_.image().lit(cell->first, cell->second);
    stroke_ = Stroke{*cell, lit};
  }
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (!stroke_) return;
  const QPointF twips = event->position() / pixelsPerTwip_;
  // Beyond the grid the drag goes on along its edge.
  const std::pair<int, int> cell{
      std::clamp(static_cast<int>(std::floor(twips.x() / kCellTwips)), 0, Bildpuffer::kWidth - 1),
      std::clamp(static_cast<int>(std::floor(twips.y() / kCellTwips)), 0,
                 Bildpuffer::kHeight - 1)};
  if (cell == stroke_->cell) return;
  // The whole stroke is one step to undo: the press recorded the state before it.
  cellsOnTheWay(stroke_->cell, cell,
                [this](int x, int y) { Malen(*this, session_.image(), x, y, stroke_->lit); });
  stroke_->cell = cell;
}

void Form1::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->buttons() == Qt::NoButton) stroke_.reset();
}

// ---- layout and painting

void Form1::fitInto(const QRect& available) {
  // Room for the frame and title bar the window manager adds.
  const QSize frame(16, 48);
  const QSize room = available.size() - frame;
  resize(std::max(std::min(kLaidOutSize.width(), room.width()), minimumWidth()),
         std::max(std::min(kLaidOutSize.height(), room.height()), minimumHeight()));
}

void Form1::showVirtualDisplay() {
  if (virtualDisplay_ == nullptr) return;
  const QScreen* const screen = this->screen();
  if (!virtualDisplay_->isVisible() && screen != nullptr && isVisible()) {
    // As large as there is room for beside this window; where there is none,
    // as small as it goes, so that it covers as little as it can.
    const QSize frame = virtualDisplay_->frameGeometry().size() - virtualDisplay_->size();
    for (int scale = VirtualDisplay::kScale; scale >= VirtualDisplay::kSmallestScale; --scale) {
      virtualDisplay_->setScale(scale);
      const QSize size = virtualDisplay_->size() + frame;
      const QPoint at = placeBeside(frameGeometry(), size, screen->availableGeometry());
      if (!QRect(at, size).intersects(frameGeometry())) break;
    }
    virtualDisplay_->move(placeBeside(frameGeometry(), virtualDisplay_->size() + frame,
                                      screen->availableGeometry()));
  }
  virtualDisplay_->show();
  virtualDisplay_->raise();
}

void Form1::layOut() {
  if (buttons_.empty() || status_ == nullptr) return;  // not built yet
  // At the laid-out size every control is where the twips table puts it; a
  // larger window moves the buttons to its right edge and the text field to
  // its bottom, and the grid grows in whole pixels a cell. Smaller than laid
  // out, where the screen allows no more, the column of buttons is squeezed
  // to the window's height.
  const double factor = std::min(static_cast<double>(width()) / kLaidOutSize.width(),
                                 static_cast<double>(height()) / kLaidOutSize.height());
  const double squeeze = std::min(1.0, factor);
  const int right = width() - kLaidOutSize.width();
  const auto scaled = [squeeze](int twips) {
    return static_cast<int>(std::lround(twips / static_cast<double>(kTwipsPerPixel) * squeeze));
  };
  for (std::size_t i = 0; i < std::size(kButtons); ++i) {
    const ButtonPlace& place = kButtons[i];
    buttons_[i]->setGeometry(pixels(place.left) + right, scaled(place.top), pixels(place.width),
                             scaled(place.height));
  }
  const int fromBottom = kLaidOutSize.height() - pixels(kTextFieldTwips.y());
  Text2->setGeometry(pixels(kTextFieldTwips.x()),
                     height() - static_cast<int>(std::lround(fromBottom * squeeze)),
                     pixels(kTextFieldTwips.width()) + right, pixels(kTextFieldTwips.height()));
  status_->setGeometry(
      pixels(kTextFieldTwips.x()),
      height() - static_cast<int>(std::lround((kLaidOutSize.height() - kStatusTop) * squeeze)),
      pixels(kTextFieldTwips.width()) + right, kStatusHeight);

  const double pixelsPerTwip = cellPixelsAt(factor) / kCellTwips;
  const qreal ratio = devicePixelRatioF();
  if (pixelsPerTwip != pixelsPerTwip_ || surface_.size() != size() * ratio) {
    pixelsPerTwip_ = pixelsPerTwip;
    endPainting();
    surface_ = QImage(size() * ratio, QImage::Format_RGB32);
    surface_.setDevicePixelRatio(ratio);
    replayShapes();
  }
}

void Form1::resizeEvent(QResizeEvent*) { layOut(); }

void Form1::replayShapes() {
  surface_.fill(palette().color(QPalette::Window));
  QPainter& painter = surfacePainter();
  for (const Shape& shape : shapes_) paintShape(painter, shape);
  for (const auto& [corners, colour] : marks_)
    paintShape(painter, {Shape::Kind::fill, corners[0], corners[1], corners[2], corners[3], colour});
}

QPainter& Form1::surfacePainter() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(&surface_);
    painter_->scale(pixelsPerTwip_, pixelsPerTwip_);
  }
  update();
  return *painter_;
}

void Form1::endPainting() { painter_.reset(); }

void Form1::paintEvent(QPaintEvent*) {
  endPainting();
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), surface_);
  if (view_ != View::grid) return;
  // The columns the module does not show, and the boundaries of its pages:
  // marks of the view only, not drawn on the surface.
  painter.scale(pixelsPerTwip_, pixelsPerTwip_);
  painter.fillRect(
      twipsRect(kVisibleColumns * kCellTwips, 0, kEditorWidthTwips, kEditorHeightTwips),
      kHiddenShade);
  painter.setPen(QPen(kPageLine, 0));
  for (int row = kRowsPerPage; row < Bildpuffer::kHeight; row += kRowsPerPage)
    painter.drawLine(QPointF(0, row * kCellTwips), QPointF(kEditorWidthTwips, row * kCellTwips));
}

// ---- drawing surface

void Form1::paintShape(QPainter& painter, const Shape& shape) const {
  switch (shape.kind) {
    case Shape::Kind::line:
      painter.setPen(QPen(toQColor(shape.colour), 0));  // cosmetic: one pixel wide
      painter.drawLine(QPointF(shape.x1, shape.y1), QPointF(shape.x2, shape.y2));
      break;
    case Shape::Kind::outline:
      painter.setPen(QPen(toQColor(shape.colour), 0));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(twipsRect(shape.x1, shape.y1, shape.x2, shape.y2));
      break;
    case Shape::Kind::fill:
      painter.fillRect(twipsRect(shape.x1, shape.y1, shape.x2, shape.y2), toQColor(shape.colour));
      break;
  }
}

void Form1::addShape(const Shape& shape) {
  paintShape(surfacePainter(), shape);
  const QRectF bounds = twipsRect(shape.x1, shape.y1, shape.x2, shape.y2);
  if (shape.kind == Shape::Kind::fill && bounds.width() <= kCellTwips &&
      bounds.height() <= kCellTwips) {
    marks_[{shape.x1, shape.y1, shape.x2, shape.y2}] = shape.colour;
    return;
  }
  if (shape.kind == Shape::Kind::fill) {
    // What the fill covers is gone: the record stays as long as the picture.
    const auto covered = [&bounds](int x1, int y1, int x2, int y2) {
      const QRectF old = twipsRect(x1, y1, x2, y2);
      return old.left() >= bounds.left() && old.right() <= bounds.right() &&
             old.top() >= bounds.top() && old.bottom() <= bounds.bottom();
    };
    std::erase_if(shapes_,
                  [&](const Shape& old) { return covered(old.x1, old.y1, old.x2, old.y2); });
    std::erase_if(marks_, [&](const auto& mark) {
      const auto& [x1, y1, x2, y2] = mark.first;
      return covered(x1, y1, x2, y2);
    });
  }
  shapes_.push_back(shape);
}

void Form1::line(int x1, int y1, int x2, int y2, Colour colour) {
  addShape({Shape::Kind::line, x1, y1, x2, y2, colour});
}

void Form1::rectangle(int x1, int y1, int x2, int y2, Colour colour) {
  addShape({Shape::Kind::outline, x1, y1, x2, y2, colour});
}

void Form1::fillRectangle(int x1, int y1, int x2, int y2, Colour colour) {
  addShape({Shape::Kind::fill, x1, y1, x2, y2, colour});
}

void Form1::clear() {
  endPainting();
  shapes_.clear();
  marks_.clear();
  surface_.fill(palette().color(QPalette::Window));
  update();
}

Colour Form1::backgroundColour() const {
  const QColor colour = palette().color(QPalette::Window);
  return static_cast<Colour>(colour.red()) | static_cast<Colour>(colour.green()) << 8 |
         static_cast<Colour>(colour.blue()) << 16;
}

}  // namespace dogs
