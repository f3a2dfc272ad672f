#pragma once
// The program's one window: nine controls, the drawing surface backed by an
// image (so drawing survives covering and repaint), and the host services.
// It owns all state, by composition of the core's pieces.

#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "display/bridge.h"
#include "display/controller_model.h"
#include "display/link.h"
#include "image/frame_buffer.h"
#include "services/drawing_surface.h"
#include "services/host_services.h"
#include "text/text_writer.h"

class QLineEdit;
class QPushButton;

namespace dogs {

class SimulatedBridge;
class VirtualDisplay;

inline constexpr const char* kApplicationName = "dogs102-usb";
inline constexpr const char* kWindowCaption = "DOGS102-6  USB Ansteuerung mit FT232 RL von Tarvelon";
inline constexpr int kTwipsPerPixel = 15;  // 1440 twips per inch at 96 dots per inch
inline constexpr int kClientWidthTwips = 16380;
inline constexpr int kClientHeightTwips = 11565;

struct WindowOptions {
  QString programDirectory;  // where image files go
  bool simulate = false;     // simulated bridge and the "Virtuelles Display" window
  QString capturePath;       // non-empty: every accepted write is appended to this file
  std::function<std::unique_ptr<Bridge>()> makeBridge;  // the bridge when not simulating
};

class Form1 : public QWidget, public HostServices, public DrawingSurface {
  Q_OBJECT

 public:
  explicit Form1(WindowOptions options, QWidget* parent = nullptr);
  ~Form1() override;

  // Non-empty when the options could not be carried out (a capture file that
  // cannot be created).
  const QString& setupError() const { return setupError_; }
  bool programEnded() const { return ended_; }
  VirtualDisplay* virtualDisplay() const { return virtualDisplay_; }

  // A press on the surface at (x, y) twips.
  void pressAt(double x, double y);

  // State, for the program's own checks and the tests.
  Bildpuffer& image() { return Bildpuffer_; }
  TextWriter& textWriter() { return writer_; }
  const ControllerModel* model() const { return model_.get(); }
  const QImage& surfaceImage() {
    endPainting();
    return surface_;
  }

  // Host services.
  void message(const std::string& text) override;
  std::string prompt(const std::string& question) override;
  std::u32string textFieldContents() override;
  std::string programDirectory() override;
  void endProgram() override;

  // Drawing surface, in twips.
  void line(int x1, int y1, int x2, int y2, Colour colour) override;
  void rectangle(int x1, int y1, int x2, int y2, Colour colour) override;
  void fillRectangle(int x1, int y1, int x2, int y2, Colour colour) override;
  void clear() override;
  Colour backgroundColour() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // The simulated, the given or the capturing bridge, as the options ask.
  std::unique_ptr<Bridge> createBridge();
  QPushButton* addButton(const char* name, const char* caption, int left, int top, int width,
                         int height, std::function<void()> command);
  // Runs one command to its end; a command that ended the program stops here.
  void run(const std::function<void()>& command);
  // One painter stays open on the backing image between repaints: opening one
  // per marker would cost more than the drawing itself.
  QPainter& surfacePainter();
  void endPainting();

  WindowOptions options_;
  QString setupError_;
  std::unique_ptr<ControllerModel> model_;  // only when simulating
  SimulatedBridge* simulatedBridge_ = nullptr;
  std::unique_ptr<Bridge> bridge_;
  DisplayLink link_;
  Bildpuffer Bildpuffer_;
  TextWriter writer_;
  QImage surface_;
  std::unique_ptr<QPainter> painter_;
  QLineEdit* Text2 = nullptr;
  VirtualDisplay* virtualDisplay_ = nullptr;
  bool ended_ = false;
};

}  // namespace dogs
