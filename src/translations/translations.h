#pragma once
// The language the program speaks: English texts in the sources, translated
// through Qt's translation system into the user's language where the program
// has a translation for it. Qt's own texts (dialog buttons, the command-line
// parser's complaints) follow in the same language, so one run never mixes two.

#include <QLocale>
#include <QString>

namespace dogs {

struct InstalledTranslations {
  QString language;     // the program's translation in use ("de"); empty: English
  bool qtFound = true;  // Qt's own translation for that language was found
};

// Installs the translations for the first of the locale's languages (in the
// user's order of preference, as LANGUAGE=fr:de:en gives it) that the program
// has been translated into; when English comes first or none is translated,
// everything stays English, Qt's texts too. The default locale is the user's, as Qt reads it
// from LANGUAGE, LC_ALL, LC_MESSAGES and LANG (no generated system locale
// needed). Needs an application object, which then owns the translators.
InstalledTranslations installTranslations(const QLocale& locale = QLocale());

}  // namespace dogs
