#pragma once
// The one reader of numeric option values, so that every option takes the
// same forms and says the same about a value it refuses. A whole number is
// decimal digits with an optional sign ("+5" is 5 everywhere); a real number
// is digits with an optional fraction (".5", "2.5", "+25"). Spaces, hex,
// exponents, "inf" and "nan" are not numbers here.
//
// Messages name the option as written on the command line and the range it
// takes: "--loop x: not a whole number; give one from 0 to 1000000", "--baud
// 99999999999: too large; ...". They are in the "cli" translation context.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <optional>

namespace dogs::cli {

// The largest whole number an option can name; as a maximum it means "no
// upper bound" in the messages ("0 or more").
inline constexpr long long kNoLimit = 2147483647;  // what an int holds

// `text` as a whole number from `min` to `max`; nullopt with the reason in
// `error` otherwise. `name` is the option as the user wrote it ("--loop").
std::optional<long long> parseWholeNumber(const QString& name, const QString& text, long long min,
                                          long long max, QString& error);

// `text` as a real number above 0 and at most `max`; nullopt with the reason in `error`.
std::optional<double> parsePositiveReal(const QString& name, const QString& text, double max,
                                        QString& error);

// The option's value (given, or its default) read as above. When the option
// was not given and has no default, nullopt with `error` left empty.
std::optional<long long> readWholeNumber(const QCommandLineParser& parser,
                                         const QCommandLineOption& option, long long min,
                                         long long max, QString& error);
std::optional<double> readPositiveReal(const QCommandLineParser& parser,
                                       const QCommandLineOption& option, double max,
                                       QString& error);

// "--name" for a long option, "-n" for a one-letter one: how messages name it.
QString optionName(const QCommandLineOption& option);

}  // namespace dogs::cli
