#pragma once
// What the window needs from the desktop beyond its own widgets: the modal
// message box, the file-name prompt, the file dialogs and the questions before
// work is replaced or dropped. The program uses the real dialogs; tests answer
// them from a script.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace dogs {

inline constexpr const char* kApplicationName = "dogs102-usb";

class WindowServices {
 public:
  virtual ~WindowServices() = default;
  // Modal box with the text, one OK button, no icon, the application's name as title.
  virtual void message(const QString& text) = 0;
  // Modal prompt with OK and Cancel; the entered text, empty on Cancel.
  virtual QString prompt(const QString& question) = 0;
  // Modal dialog to choose a file to open; empty on Cancel.
  virtual QString openFileName(const QString& caption, const QStringList& filters) = 0;
  // Modal dialog to choose a file to save, one filter per format; a name typed
  // without an extension gets the chosen filter's, and when that names an
  // existing file the user is asked before it is replaced. Empty on Cancel.
  virtual QString saveFileName(const QString& caption, const QStringList& filters) = 0;
  // Asks before the existing file at path is replaced; true for Yes.
  virtual bool mayReplace(const QString& path) = 0;
  // Asks what becomes of a changed picture when the window closes.
  enum class Keep { save, discard, cancel };
  virtual Keep askSaveChanges() = 0;
};

// The name as chosen when it ends in an extension that one of the filters
// names (the extension decides the format); otherwise with the first extension
// of the chosen filter, such as ".png" from "PNG picture (*.png)", appended.
QString withFilterSuffix(const QString& fileName, const QString& chosenFilter,
                         const QStringList& filters);

// Gives the application its icon (the installed theme's, else the one built
// into the program) and names its desktop entry, so that a task bar shows the
// icon and groups the windows under the entry.
void identifyApplication();

// Where a top-level window with a frame of the given size opens beside the
// main window's frame, inside the screen's available area: right of it when
// there is room, else left of it, else over its left part (the grid, not the
// buttons at its right edge) as far as the area allows; its
// top level with the main window's, moved down or up into the area. A window
// larger than the area keeps its top-left corner inside.
QPoint placeBeside(const QRect& mainFrame, const QSize& frame, const QRect& available);

// The real dialogs, parented to the given window.
std::unique_ptr<WindowServices> makeDesktopServices(QWidget* parent);

}  // namespace dogs
