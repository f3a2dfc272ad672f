#include "window/main_window.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <cmath>

#include "display/capture_bridge.h"
#include "display/controller.h"
#include "display/simulated_bridge.h"
#include "display/transfer.h"
#include "image/editor.h"
#include "image/image_file.h"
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

}  // namespace

Form1::Form1(WindowOptions options, QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)),
      model_(options_.simulate ? std::make_unique<ControllerModel>() : nullptr),
      bridge_(createBridge()),
      link_(*bridge_, *this),
      writer_(link_, *this, *this) {
  setWindowTitle(kWindowCaption);
  setFixedSize(pixels(kClientWidthTwips), pixels(kClientHeightTwips));

  const qreal ratio = devicePixelRatioF();
  surface_ = QImage(size() * ratio, QImage::Format_RGB32);
  surface_.setDevicePixelRatio(ratio);
  surface_.fill(palette().color(QPalette::Window));

  // Name, caption, left, top, width, height in twips, as laid out top to bottom.
  QPushButton* start = addButton("Command1", "Start", 14400, 120, 1815, 1095, [this] { Start(link_); });
  QPushButton* clearDisplay = addButton("LCDloeschen", "LCD loeschen", 14400, 1440, 1815, 1215,
                                        [this] { LCDloeschen(link_, writer_.cursor); });
  QPushButton* sendImage = addButton("Bildschreiben", "Bildschreiben", 14400, 2880, 1815, 1095,
                                     [this] { Bildschreiben(link_, Bildpuffer_); });
  QPushButton* showEditor = addButton("Command4", "Editor einblenden", 14400, 4080, 1815, 1095,
                                      [this] { EditorEinblenden(*this, Bildpuffer_); });
  QPushButton* load = addButton("Dateiladen", "Datei laden", 14400, 5280, 1815, 1095,
                                [this] { Dateiladen(*this, *this, Bildpuffer_); });
  QPushButton* save = addButton("Dateispeichern", "Datei speichern", 14400, 6600, 1815, 1095,
                                [this] { Dateispeichern(*this, Bildpuffer_); });
  QPushButton* close = addButton("Command3", "Schliessen", 14400, 7920, 1815, 1215,
                                 [this] { link_.Schliessen(); });
  QPushButton* writeText = addButton("Textschreiben", "Textschreiben", 14400, 9360, 1815, 1095,
                                     [this] { writer_.Textschreiben(); });
  Text2 = new QLineEdit(this);
  Text2->setObjectName("Text2");
  Text2->setGeometry(pixels(360), pixels(9960), pixels(13815), pixels(375));

  // Tab order 0 to 8.
  QWidget* const order[] = {start, close, clearDisplay, sendImage, showEditor, save, load, writeText, Text2};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

  if (model_) {
    virtualDisplay_ = new VirtualDisplay(*model_, this);
    simulatedBridge_->onDisplayChanged = [this] { virtualDisplay_->update(); };
  }
}

Form1::~Form1() = default;

std::unique_ptr<Bridge> Form1::createBridge() {
  std::unique_ptr<Bridge> bridge;
  if (model_) {
    auto simulated = std::make_unique<SimulatedBridge>(*model_);
    simulatedBridge_ = simulated.get();
    bridge = std::move(simulated);
  } else if (options_.makeBridge) {
    bridge = options_.makeBridge();
  }
  if (!options_.capturePath.isEmpty()) {
    auto capture =
        std::make_unique<CaptureBridge>(std::move(bridge), options_.capturePath.toStdString());
    if (!capture->ok()) setupError_ = "cannot create capture file " + options_.capturePath;
    bridge = std::move(capture);
  }
  return bridge;
}

QPushButton* Form1::addButton(const char* name, const char* caption, int left, int top, int width,
                              int height, std::function<void()> command) {
  auto* button = new QPushButton(QString::fromLatin1(caption), this);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(pixels(left), pixels(top), pixels(width), pixels(height));
  connect(button, &QPushButton::clicked, this, [this, command = std::move(command)] { run(command); });
  return button;
}

void Form1::run(const std::function<void()>& command) {
  if (ended_) return;
  try {
    command();
  } catch (const ProgramEnded&) {
    // The message has been shown and the program asked to end: no further
    // command runs, even before the event loop has returned.
    ended_ = true;
  }
}

void Form1::pressAt(double x, double y) {
  run([&] { Mausdruck(*this, Bildpuffer_, x, y); });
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

// ---- host services

void Form1::message(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, kApplicationName, QString::fromStdString(text),
                  QMessageBox::Ok, this);
  box.exec();
}

std::string Form1::prompt(const std::string& question) {
  QInputDialog dialog(this);
  dialog.setWindowTitle(kApplicationName);
  dialog.setLabelText(QString::fromStdString(question));
  dialog.setTextValue(QString());
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.textValue().toStdString();
}

std::u32string Form1::textFieldContents() { return Text2->text().toStdU32String(); }

std::string Form1::programDirectory() { return options_.programDirectory.toStdString(); }

void Form1::endProgram() {
  QCoreApplication::exit(EXIT_FAILURE);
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
