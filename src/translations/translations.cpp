#include "translations/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace dogs {

InstalledTranslations installTranslations(const QLocale& locale) {
  InstalledTranslations installed;
  // The languages in the user's order of preference (LANGUAGE=fr:de:en); the
  // first one the program speaks wins, English (the sources' own) included.
  auto own = std::make_unique<QTranslator>(QCoreApplication::instance());
  bool found = false;
  for (const QString& name : locale.uiLanguages()) {
    const QLocale language(name);
    if (language.language() == QLocale::English || language.language() == QLocale::C) break;
    // The .qm files are built from translations/*.ts and embedded under :/i18n.
    found = own->load(language, QStringLiteral("dogs102-usb"), QStringLiteral("_"),
                      QStringLiteral(":/i18n"));
    if (found) break;
  }
  if (!found) return installed;  // English: Qt's texts stay English too
  installed.language = own->language();
  QCoreApplication::installTranslator(own.release());

  // Qt's translation for the language just chosen, not for the locale: a
  // language Qt knows and the program does not would otherwise put Qt's
  // words in it between the program's English ones.
  auto qt = std::make_unique<QTranslator>(QCoreApplication::instance());
  installed.qtFound = qt->load(QStringLiteral("qtbase_") + installed.language,
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (installed.qtFound) QCoreApplication::installTranslator(qt.release());
  return installed;
}

}  // namespace dogs
