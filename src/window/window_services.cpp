#include "window/window_services.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QInputDialog>
#include <QMessageBox>

namespace dogs {

void identifyApplication() {
  QGuiApplication::setWindowIcon(
      QIcon::fromTheme(kApplicationName, QIcon(QStringLiteral(":/icons/dogs102-usb.svg"))));
  // The desktop entry is installed as DOGS_APP_ID.desktop.
  QGuiApplication::setDesktopFileName(QStringLiteral(DOGS_APP_ID));
}

QPoint placeBeside(const QRect& mainFrame, const QSize& frame, const QRect& available) {
  constexpr int kGap = 16;
  int x = mainFrame.right() + 1 + kGap;
  if (x + frame.width() - 1 > available.right()) {
    const int left = mainFrame.left() - kGap - frame.width();
    // No room on either side: over the main window's left part, its grid,
    // rather than over the column of buttons at its right edge.
    x = left >= available.left()
            ? left
            : std::min(mainFrame.left(), available.right() + 1 - frame.width());
  }
  // Pushed back to the left or top edge when the window is larger than the area.
  x = std::max(x, available.left());
  const int y = std::max(
      std::min(mainFrame.top(), available.bottom() + 1 - frame.height()), available.top());
  return {x, y};
}

namespace {

class DesktopServices : public WindowServices {
 public:
  explicit DesktopServices(QWidget* parent) : parent_(parent) {}

  void message(const QString& text) override {
    QMessageBox box(QMessageBox::NoIcon, kApplicationName, text, QMessageBox::Ok, parent_);
    box.exec();
  }

  QString prompt(const QString& question) override {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(kApplicationName);
    dialog.setLabelText(question);
    dialog.setTextValue(QString());
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.textValue();
  }

  QString openFileName(const QString& caption, const QStringList& filters) override {
    return QFileDialog::getOpenFileName(parent_, caption, QString(),
                                        filters.join(QStringLiteral(";;")));
  }

  QString saveFileName(const QString& caption, const QStringList& filters) override {
    QString chosenFilter = filters.value(0);
    QString proposed;
    for (;;) {
      QString name = QFileDialog::getSaveFileName(
          parent_, caption, proposed, filters.join(QStringLiteral(";;")), &chosenFilter);
      if (name.isEmpty()) return name;
      QString chosen = withFilterSuffix(name, chosenFilter, filters);
      // The dialog asked before replacing the name as typed; a file that only
      // the added extension names has not been asked about yet.
      if (chosen == name || !QFileInfo::exists(chosen) || mayReplace(chosen)) return chosen;
      proposed = chosen;  // "No": back to the dialog, as the dialog's own question does
    }
  }

  bool mayReplace(const QString& path) override {
    QMessageBox box(QMessageBox::NoIcon, kApplicationName,
                    QCoreApplication::translate("window", "%1 already exists.\nReplace it?")
                        .arg(QDir::toNativeSeparators(path)),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
  }

  Keep askSaveChanges() override {
    QMessageBox box(QMessageBox::NoIcon, kApplicationName,
                    QCoreApplication::translate(
                        "window",
                        "The picture has changed since it was last saved, loaded or sent.\n"
                        "Save it before closing, or discard the changes?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent_);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
      case QMessageBox::Save:
        return Keep::save;
      case QMessageBox::Discard:
        return Keep::discard;
      default:
        return Keep::cancel;
    }
  }

 private:
  QWidget* parent_;
};

}  // namespace

namespace {

// The extensions a filter names between its parentheses: "(*.h *.c)" gives .h and .c.
QStringList filterSuffixes(const QString& filter) {
  const qsizetype open = filter.indexOf(u'(');
  const qsizetype close = filter.indexOf(u')', open);
  QStringList suffixes;
  if (open < 0 || close < 0) return suffixes;
  for (const QString& pattern :
       filter.mid(open + 1, close - open - 1).split(u' ', Qt::SkipEmptyParts)) {
    if (pattern.startsWith(QStringLiteral("*."))) suffixes << pattern.mid(1);
  }
  return suffixes;
}

}  // namespace

QString withFilterSuffix(const QString& fileName, const QString& chosenFilter,
                         const QStringList& filters) {
  for (const QString& filter : filters) {
    for (const QString& suffix : filterSuffixes(filter)) {
      if (fileName.endsWith(suffix, Qt::CaseInsensitive)) return fileName;
    }
  }
  const QStringList chosen = filterSuffixes(chosenFilter);
  return chosen.isEmpty() ? fileName : fileName + chosen.first();
}

std::unique_ptr<WindowServices> makeDesktopServices(QWidget* parent) {
  return std::make_unique<DesktopServices>(parent);
}

}  // namespace dogs
