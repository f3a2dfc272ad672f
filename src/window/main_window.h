#pragma once
// The program's one window: nine controls, a status line, the drawing surface
// backed by an image (so drawing survives covering, repaint and resizing), and
// the editor view. It is handed the session it works on and turns clicks and
// presses into session calls.
//
// The bridge work of a click runs on a thread of its own, one click at a time:
// the buttons stay disabled until it has finished, while the window repaints,
// the picture can still be drawn on and the status line shows the progress. A
// failed bridge call is handled in one place, finishBridgeWork(): its message
// is shown, the bridge closed, and the window goes on with the user's work.

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "image/drawing_surface.h"
#include "image/editor.h"
#include "session/session.h"
#include "window/window_services.h"

class QLabel;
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
// How many changes of the picture can be undone.
inline constexpr std::size_t kUndoSteps = 1000;

class Form1 : public QWidget, public DrawingSurface {
  Q_OBJECT

 public:
  // services: the dialogs; null for the real ones.
  explicit Form1(Session& session, WindowServices* services = nullptr, QWidget* parent = nullptr);
  ~Form1() override;

  // The "Virtuelles Display" window, when the session simulates the display.
  VirtualDisplay* virtualDisplay() const { return virtualDisplay_; }
  // Shows it beside this window, where it covers none of its controls if the
  // screen has room (Ctrl+D); nothing without a simulated display.
  void showVirtualDisplay();
  // Shrinks the window into the screen's available area when the laid-out
  // size does not fit there.
  void fitInto(const QRect& available);

  // Bridge work of a click is running; the buttons wait for it.
  bool busy() const { return worker_.joinable(); }
  // Handles events until the bridge work has finished.
  void waitUntilIdle();
  // The picture differs from the one last saved, loaded or sent.
  bool pictureChanged() const { return session_.image().bytes() != kept_.bytes(); }
  // Pixels a grid cell takes on the screen.
  double cellPixels() const { return pixelsPerTwip_ * kCellTwips; }

  // A press on the surface at (x, y) twips, as a single click.
  void pressAt(double x, double y);
  // A picture file into the editor, as dropping it on the window does: the
  // first frame with the default conversion, shown like a loaded image file.
  void importPicture(const QString& path);
  // Ctrl+I and Ctrl+E: a picture chosen in a file dialog into the editor; the
  // editor's image out to a picture or firmware file.
  void importWithDialog();
  void exportWithDialog();
  // Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y.
  void undo();
  void redo();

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
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // What the editor area shows besides the markers drawn since: nothing (the
  // text writer cleared the surface), the lit pixels, or grid and lit pixels.
  enum class View { cleared, markers, grid };
  struct EditorState {
    Bildpuffer picture;
    View view = View::markers;
  };
  // What was drawn on the surface since it was last cleared, in twips, so that
  // it can be drawn again at another size. A fill covers what lies inside it.
  struct Shape {
    enum class Kind { line, outline, fill } kind;
    int x1, y1, x2, y2;
    Colour colour;
  };
  struct Stroke {
    std::pair<int, int> cell;
    bool lit;  // what further cells become
  };

  QPushButton* addButton(const char* name, const char* caption, std::function<void()> command);
  // Runs `work` (session calls that use the bridge) on the bridge thread;
  // `done` runs here once it has succeeded. `starts`: the work opens the bridge.
  void runOnBridge(std::function<void()> work, std::function<void()> done = {},
                   bool starts = false);
  void finishBridgeWork(const std::optional<BridgeError>& failure);
  void setBusy(bool busy);
  void showProgress();
  // The session's notices that came up during a command, each in a message box.
  void showNotices();
  void start();
  void saveImage();
  void loadImage();
  // Shows `picture` as a loaded image file is shown: the empty grid, then the lit pixels.
  void showLoaded(const Bildpuffer& picture);

  EditorState state() const { return {session_.image(), view_}; }
  // Keeps `before` for undo when the picture or the view differs from it now.
  void recordChange(const EditorState& before);
  void restore(const EditorState& target);
  std::optional<std::pair<int, int>> cellAt(const QPointF& position) const;

  void layOut();
  void replayShapes();
  void paintShape(QPainter& painter, const Shape& shape) const;
  void addShape(const Shape& shape);
  // One painter stays open on the backing image between repaints: opening one
  // per marker would cost more than the drawing itself.
  QPainter& surfacePainter();
  void endPainting();

  Session& session_;
  std::unique_ptr<WindowServices> ownServices_;
  WindowServices& services_;
  QImage surface_;
  std::unique_ptr<QPainter> painter_;
  double pixelsPerTwip_ = 1.0 / kTwipsPerPixel;
  std::vector<Shape> shapes_;
  std::map<std::array<int, 4>, Colour> marks_;  // fills of at most one cell
  QStringList notices_;
  std::vector<QPushButton*> buttons_;
  QLineEdit* Text2 = nullptr;
  QLabel* status_ = nullptr;
  VirtualDisplay* virtualDisplay_ = nullptr;

  std::thread worker_;
  bool bridgeOpen_ = false;  // "Start" succeeded and no close since
  bool startWork_ = false;
  std::function<void()> done_;
  bool closeWhenIdle_ = false;
  QTimer progressTimer_;
  QElapsedTimer workClock_;
  std::uint64_t samplesBefore_ = 0;

  View view_ = View::markers;
  EditHistory<EditorState> history_{kUndoSteps};
  std::optional<Stroke> stroke_;
  Bildpuffer kept_;  // as last saved, loaded or sent
};

}  // namespace dogs
