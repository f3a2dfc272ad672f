#include "window/window_services.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

namespace dogs {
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

  void endProgram() override { QCoreApplication::exit(EXIT_FAILURE); }

 private:
  QWidget* parent_;
};

}  // namespace

std::unique_ptr<WindowServices> makeDesktopServices(QWidget* parent) {
  return std::make_unique<DesktopServices>(parent);
}

bool installGermanTranslations() {
  auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
  const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QStringLiteral("qtbase_de"), directory)) return false;
  // The application owns it from here on.
  return QCoreApplication::installTranslator(translator.release());
}

}  // namespace dogs
