/*
 * Reduces a program message to lower-case words and picks out those that belong to an English or a
 * German list. A test passes its text to wordsOf() and hands the result to foundIn() twice: once
 * with the list of the other language, where a hit means mixed output, and once with the list of
 * the language spoken, where finding nothing means the text gave no sign of it. wordsOfLanguage()
 * supplies both lists, the second by negating the flag. The lookup is exact, so the lists and
 * wordsOf() have to agree on case and on what counts as a letter.
 */
#pragma once
// The words that tell the program's two languages apart, for the tests that
// check that a message reads wholly in one of them.

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace language {

// Words that occur in one language's messages and never in the other's.
// Option names (--threshold), values and the window's own captions are not
// words of either list.
inline const QSet<QString> kEnglishWords = {
    "the",     "is",        "are",       "not",      "no",         "unknown",  "expected",
    "missing", "file",      "files",     "for",      "and",        "or",       "with",
    "without", "from",      "use",       "value",    "number",     "whole",    "usage",
    "options", "command",   "commands",  "after",    "takes",      "only",     "cannot",
    "could",   "found",     "exit",      "status",   "help",       "picture",  "bridge",
    "write",   "read",      "when",      "it",       "of",         "to",       "this",
    "be",      "by",        "at",        "one",      "must",       "between",  "too",
    "large",   "directory", "writable",  "readable", "permission", "empty",    "unexpected",
    "needs",   "see",       "given",     "ended",    "inside",     "standard", "input",
    "output",  "method",    "give",      "above",    "most",       "small",    "failed",
    "capture", "loading",   "exporting", "create",   "device",     "released"};
// An entry must be lower case and made of letters alone, or no word from wordsOf() can equal it.
// Each inflected form needs its own entry, as with "unbekannte" and "unbekannter", and so does
// each spelling, as with "für" and "fuer". A word spelled alike in both languages, such as "in",
// stands in neither list, since it would be reported as foreign in a correct message.
inline const QSet<QString> kGermanWords = {"der",
                                           "die",
                                           "das",
                                           "nicht",
                                           "ist",
                                           "sind",
                                           "kein",
                                           "keine",
                                           "keinen",
                                           "unbekannte",
                                           "unbekannter",
                                           "unbekanntes",
                                           "erwartet",
                                           "fehlt",
                                           "datei",
                                           "dateien",
                                           "für",
                                           "fuer",
                                           "und",
                                           "oder",
                                           "mit",
                                           "ohne",
                                           "nach",
                                           "wert",
                                           "zahl",
                                           "ganze",
                                           "befehl",
                                           "befehle",
                                           "aufruf",
                                           "optionen",
                                           "siehe",
                                           "bild",
                                           "brücke",
                                           "schreiben",
                                           "lesen",
                                           "wenn",
                                           "auf",
                                           "von",
                                           "bis",
                                           "zu",
                                           "ein",
                                           "eine",
                                           "einen",
                                           "verzeichnis",
                                           "beschreibbar",
                                           "lesbar",
                                           "berechtigung",
                                           "leer",
                                           "zeigt",
                                           "hilfe",
                                           "möglich",
                                           "groß",
                                           "zwischen",
                                           "unerwartetes",
                                           "braucht",
                                           "angegeben",
                                           "endete",
                                           "mitten",
                                           "standardeingabe",
                                           "verfahren",
                                           "ausgabeformat",
                                           "höchstens",
                                           "klein",
                                           "gefunden",
                                           "zahlen",
                                           "aufzeichnung",
                                           "mitschnitt",
                                           "mitschnittdatei",
                                           "exportieren",
                                           "anlegen",
                                           "gerät"};

// The words of German or of English.
inline const QSet<QString>& wordsOfLanguage(bool german) {
  // Both sets live as long as the program, so callers may keep the reference.
  return german ? kGermanWords : kEnglishWords;
}

// Returns the words in the order of the text, repeats included; a text with nothing left after the
// removals gives an empty list.
inline QStringList wordsOf(const QString& output) {
  // The removals work on a copy and come before the lower-casing, because the placeholders are
  // recognised by their capitals alone.
  QString text = output;
  // Option names and file paths are not words of a language.
  text.remove(QRegularExpression(QStringLiteral("--?[A-Za-z][A-Za-z-]*")));
  // The whole run of non-blank characters around a slash goes, punctuation included. Otherwise the
  // path "no/x.bin" would leave "no", which is on the English list, and a German message quoting
  // it would fail.
  text.remove(QRegularExpression(QStringLiteral("\\S*/\\S*")));
  // Nor are the placeholders of the help (FILE, INPUT, LINE).
  text.remove(QRegularExpression(QStringLiteral("\\b[A-Z][A-Z_]+\\b")));
  // Everything that is not a Unicode letter separates words, so "für" stays whole while
  // "notes.png" becomes "notes" and "png".
  QStringList words;
  for (const QString& word :
       text.toLower().split(QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts))
    words << word;
  return words;
}

// Keeps the order of first appearance and names each word once: "the", "file", "the" against the
// English list gives "the", "file". The tests join this result into their failure message, so it
// shows which words were out of place.
inline QStringList foundIn(const QStringList& words, const QSet<QString>& list) {
  QStringList found;
  for (const QString& word : words)
    if (list.contains(word) && !found.contains(word)) found << word;
  return found;
}

}  // namespace language
