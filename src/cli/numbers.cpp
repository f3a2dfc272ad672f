/*
 * Reads numbers in two steps: a regular expression decides which forms are accepted, then the C
 * locale converts them, so the result does not depend on the user's language settings. The read
 * functions fetch an option's value from the parser and pass it to the parse functions, which
 * check the range. Refusals are all put together by one helper from the name, the text, the reason
 * and the accepted range.
 */
#include "cli/numbers.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "cli/help.h"

namespace dogs::cli {
namespace {

QString wholeRange(long long min, long long max) {
  // kNoLimit only drops the upper bound from the message; parseWholeNumber still compares with
  // max, so 2147483648 is refused as too large.
  if (max >= kNoLimit)
    return QCoreApplication::translate("cli", "give a whole number, %1 or more").arg(min);
  return QCoreApplication::translate("cli", "give a whole number from %1 to %2").arg(min).arg(max);
}

QString realRange(double max) {
  return QCoreApplication::translate("cli", "give a number above 0, at most %1")
      .arg(QLocale::c().toString(max, 'g', 15));
}

QString refusal(const QString& name, const QString& text, const QString& what,
                const QString& range) {
  // One arg() call with all four strings fills the markers in a single pass, so a "%3" typed by
  // the user stays as typed.
  return QStringLiteral("%1 %2: %3; %4").arg(name, text, what, range);
}

}  // namespace

std::optional<long long> parseWholeNumber(const QString& name, const QString& text, long long min,
                                          long long max, QString& error) {
  static const QRegularExpression kWhole(QStringLiteral("^[+-]?[0-9]+$"));
  if (!kWhole.match(text).hasMatch()) {
    error = refusal(name, text, QCoreApplication::translate("cli", "not a whole number"),
                    wholeRange(min, max));
    return std::nullopt;
  }
  bool ok = false;
  const long long value = QLocale::c().toLongLong(text, &ok);
  // Digits that do not fit are far beyond any range, on the side of their sign.
  const bool negative = text.startsWith(QLatin1Char('-'));
  // After the pattern has matched, ok is false only for an overflow, and value is then of no use:
  // 99999999999999999999 is too large and -99999999999999999999 too small by the sign alone.
  if ((ok && value > max) || (!ok && !negative)) {
    error =
        refusal(name, text, QCoreApplication::translate("cli", "too large"), wholeRange(min, max));
    return std::nullopt;
  }
  if ((ok && value < min) || (!ok && negative)) {
    error =
        refusal(name, text, QCoreApplication::translate("cli", "too small"), wholeRange(min, max));
    return std::nullopt;
  }
  return value;
}

std::optional<double> parsePositiveReal(const QString& name, const QString& text, double max,
                                        QString& error) {
  static const QRegularExpression kReal(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
  bool ok = false;
  const double value = kReal.match(text).hasMatch() ? QLocale::c().toDouble(text, &ok) : 0.0;
  if (!ok || !std::isfinite(value)) {
    error = refusal(name, text, QCoreApplication::translate("cli", "not a number"), realRange(max));
    return std::nullopt;
  }
  if (value > max) {
    error = refusal(name, text, QCoreApplication::translate("cli", "too large"), realRange(max));
    return std::nullopt;
  }
  if (value <= 0) {
    error = refusal(name, text, QCoreApplication::translate("cli", "too small"), realRange(max));
    return std::nullopt;
  }
  return value;
}

QString optionName(const QCommandLineOption& option) {
  // The last name is the one shown, so an option made with the names "s", "size" appears as
  // "--size"; the long name has to come last.
  return dashedName(option.names().last());
}

std::optional<long long> readWholeNumber(const QCommandLineParser& parser,
                                         const QCommandLineOption& option, long long min,
                                         long long max, QString& error) {
  // error is not cleared here: a caller that uses it to tell a missing option from a refused value
  // must pass it in empty.
  if (!parser.isSet(option) && option.defaultValues().isEmpty()) return std::nullopt;
  return parseWholeNumber(optionName(option), parser.value(option), min, max, error);
}

std::optional<double> readPositiveReal(const QCommandLineParser& parser,
                                       const QCommandLineOption& option, double max,
                                       QString& error) {
  if (!parser.isSet(option) && option.defaultValues().isEmpty()) return std::nullopt;
  return parsePositiveReal(optionName(option), parser.value(option), max, error);
}

}  // namespace dogs::cli
