/*
 * Builds the help text as plain strings, filled to 79 columns. helpText puts together the usage
 * lines, the summary, the options and any closing text; the options go through optionLines, which
 * turns them into rows for twoColumns. The summary and the descriptions are both broken into lines
 * by wrapped. Nothing is printed here.
 */
#include "cli/help.h"

#include <QCoreApplication>

namespace dogs::cli {
namespace {

constexpr qsizetype kWidth = 79;
constexpr qsizetype kDescriptionColumn = 23;

// `text` in lines of at most kWidth - indent characters, broken at spaces;
// line breaks in the text are kept.
QStringList wrapped(const QString& text, qsizetype width) {
  QStringList lines;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      // The 1 stands for the space before the word. A word longer than the width is not split: it
      // gets a line to itself and runs over.
      if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
        lines << line;
        line.clear();
      }
      line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // Added even when empty, which keeps blank lines and makes sure that there is at least one
    // line.
    lines << line;
  }
  return lines;
}

QString names(const QCommandLineOption& option) {
  QStringList dashed;
  for (const QString& name : option.names()) dashed << dashedName(name);
  QString text = dashed.join(QStringLiteral(", "));
  if (!option.valueName().isEmpty()) text += QLatin1Char(' ') + option.valueName().toUpper();
  return text;
}

}  // namespace

QString twoColumns(const QList<QPair<QString, QString>>& rows) {
  QString text;
  const QString indent(kDescriptionColumn, QLatin1Char(' '));
  for (const auto& [term, description] : rows) {
    QString head = QStringLiteral("  ") + term;
    // A term needs two spaces before its description, so with its indent it may take up to 21
    // characters. A longer one gets its own line, and the cleared head is then padded to 23
    // spaces.
    if (head.size() >= kDescriptionColumn - 1) {
      text += head + QLatin1Char('\n');
      head.clear();
    }
    text += head.leftJustified(kDescriptionColumn) +
            wrapped(description, kWidth - kDescriptionColumn).join(QLatin1Char('\n') + indent) +
            QLatin1Char('\n');
  }
  return text;
}

QString optionLines(const QList<QCommandLineOption>& options) {
  QList<QPair<QString, QString>> rows;
  for (const QCommandLineOption& option : options) {
    // Hidden options still work on the command line but are not listed.
    if (!option.flags().testFlag(QCommandLineOption::HiddenFromHelp))
      rows.append({names(option), option.description()});
  }
  return twoColumns(rows);
}

QString helpText(const QStringList& synopses, const QString& summary,
                 const QList<QCommandLineOption>& options, const QString& more) {
  QString text;
  // The two lead-ins are as wide as each other in every language.
  const QString usage = QCoreApplication::translate("cli", "Usage: ");
  const QString orUsage = QCoreApplication::translate("cli", "  or:  ");
  const QString optionsWord = QCoreApplication::translate("cli", "[options]");
  for (qsizetype i = 0; i < synopses.size(); ++i) {
    QString synopsis = synopses[i];
    // The placeholder is matched literally, so a synopsis has to spell it exactly "[options]" to
    // have it translated.
    synopsis.replace(QLatin1String("[options]"), optionsWord);
    text += (i == 0 ? usage : orUsage) + QLatin1String(kProgramName) + QLatin1Char(' ') + synopsis +
            QLatin1Char('\n');
  }
  // The summary is filled into lines here, whatever lines its source or its
  // translation came in; an empty line still parts paragraphs.
  QStringList paragraphs = summary.split(QStringLiteral("\n\n"));
  // wrapped keeps line breaks, so single ones become spaces first; otherwise the source's own
  // lines would show through.
  for (QString& paragraph : paragraphs)
    paragraph = wrapped(paragraph.replace(QLatin1Char('\n'), QLatin1Char(' ')), kWidth)
                    .join(QLatin1Char('\n'));
  text += QLatin1Char('\n') + paragraphs.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
  text += QLatin1Char('\n') + QCoreApplication::translate("cli", "Options:") + QLatin1Char('\n') +
          optionLines(options);
  if (!more.isEmpty()) text += QLatin1Char('\n') + more;
  return text;
}

QString dashedName(const QString& name) {
  return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// Created on the first call and then kept, so its description stays in the language active at that
// moment: a translator has to be installed before.
const QCommandLineOption& helpOption() {
  static const QCommandLineOption option({QStringLiteral("h"), QStringLiteral("help")},
                                         QCoreApplication::translate("cli", "show this help"));
  return option;
}

}  // namespace dogs::cli
