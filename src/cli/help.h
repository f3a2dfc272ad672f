#pragma once
// One layout for every --help, the program's and each command's:
//
//   Usage: dogs102-usb SYNOPSIS
//     or:  dogs102-usb SYNOPSIS
//
//   What it does, a few lines.
//
//   Options:
//     --name VALUE         the option's own description, wrapped at 79
//                          columns
//
// The options' lines come from the QCommandLineOptions themselves (names,
// value name, description), so each option's text is written once, where
// the option is made, and every command that takes it shows the same.

#include <QCommandLineOption>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace dogs::cli {

// The program's name as help and messages show it, whatever path started it.
inline constexpr const char* kProgramName = "dogs102-usb";

// Two columns: each term from column 3, its text from column 24 (below a
// long term), wrapped at 79 columns.
QString twoColumns(const QList<QPair<QString, QString>>& rows);

// The option lines: names and value (in capitals) from column 3, the
// description from column 24 (on a line of its own below a long name).
QString optionLines(const QList<QCommandLineOption>& options);

// The whole help: usage lines for each synopsis (what follows the program's
// name), the summary, "Options:" with their lines, then `more` (further
// paragraphs, each with its own heading) after a blank line.
QString helpText(const QStringList& synopses, const QString& summary,
                 const QList<QCommandLineOption>& options, const QString& more = QString());

// An option's name as the command line writes it: "--name", or "-n" for a
// one-letter name.
QString dashedName(const QString& name);

// -h, --help: the same option, and the same text, everywhere.
const QCommandLineOption& helpOption();

}  // namespace dogs::cli
