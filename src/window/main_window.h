#pragma once
// The program's one window: nine controls, the drawing surface backed by an
// image (so drawing survives covering and repaint), and the editor view. It is
// handed the session it works on and turns clicks and presses into session
// calls; a failed bridge call is handled here, in run(), and nowhere else.

#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "image/drawing_surface.h"
#include "session/session.h"
#include "window/window_services.h"

class QLineEdit;
class QPushButton;

namespace dogs {

class VirtualDisplay;

inline constexpr const char* kWindowCaption =
    "DOGS102-6  USB Ansteuerung mit FT232 RL von Tarvelon";
inline constexpr int kTwipsPerPixel = 15;  // 1440 twips per inch at 96 dots per inch
inline constexpr int kClientWidthTwips = 16380;
inline constexpr int kClientHeightTwips = 11565;
inline constexpr const char* kFileNamePrompt = "Dateinamen";

class Form1 : public QWidget, public DrawingSurface {
  Q_OBJECT

 public:
  // services: the dialogs and the end of the program; null for the real ones.
  explicit Form1(Session& session, WindowServices* services = nullptr, QWidget* parent = nullptr);
  ~Form1() override;

  bool programEnded() const { return ended_; }
  // The "Virtuelles Display" window, when the session simulates the display.
  VirtualDisplay* virtualDisplay() const { return virtualDisplay_; }

  // A press on the surface at (x, y) twips.
  void pressAt(double x, double y);
  // A picture file into the editor, as dropping it on the window does: the
  // first frame with the default conversion, shown like a loaded image file.
  void importPicture(const QString& path);
  // Ctrl+I and Ctrl+E: a picture chosen in a file dialog into the editor; the
  // editor's image out to a picture or firmware file.
  void importWithDialog();
  void exportWithDialog();

  const QImage& surfaceImage() {
    endPainting();
    return surface_;
  }

  // Drawing surface, in twips.
  void line(int x1, int y1, int x2, int y2, Colour colour) override;
  void rectangle(int x1, int y1, int x2, int y2, Colour colour) override;
  void fillRectangle(int x1, int y1, int x2, int y2, Colour colour) override;
  void clear() override;
  Colour backgroundColour() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QPushButton* addButton(const char* name, const char* caption, int left, int top, int width,
                         int height, std::function<void()> command);
  // Runs one command to its end. A failed bridge call shows its message and
  // ends the program; after that no further command runs.
  void run(const std::function<void()>& command);
  // The session's notices that came up during a command, each in a message box.
  void showNotices();
  void saveImage();
  void loadImage();

  // One painter stays open on the backing image between repaints: opening one
  // per marker would cost more than the drawing itself.
  QPainter& surfacePainter();
  void endPainting();

  Session& session_;
  std::unique_ptr<WindowServices> ownServices_;
  WindowServices& services_;
  QImage surface_;
  std::unique_ptr<QPainter> painter_;
  QStringList notices_;
  QLineEdit* Text2 = nullptr;
  VirtualDisplay* virtualDisplay_ = nullptr;
  bool ended_ = false;
};

}  // namespace dogs
