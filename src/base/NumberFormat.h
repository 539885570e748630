#pragma once

#include <QChar>
#include <QString>

// The decimal separator of the operator's system (QLocale::system()), unless a test set one.
QChar DecimalSeparator();
// Overrides the system decimal separator; a null QChar returns to the system's own.
void SetDecimalSeparator(QChar separator);

// General number format: up to 15 significant digits, trailing zeros and point dropped,
// fixed notation from 0.00001 up to 15 integer digits, scientific ("1.5E-6", "1E15") otherwise.
QString FloatToStr(double value, QChar separator);
// The same with the system decimal separator.
QString FloatToStr(double value);
// The same with a point, for text that travels (segment programs, commands).
inline QString FloatToStrDot(double value) {
    return FloatToStr(value, QLatin1Char('.'));
}

// Pattern format: "0" mandatory digit, "#" optional digit, "." decimal point, blanks group
// digits in threes; rounding half away from zero; trailing optional zero decimals are dropped
// together with the point.
QString FormatFloat(const QString& pattern, double value, QChar separator);
QString FormatFloat(const QString& pattern, double value);

// What the operator is shown of a measured or computed value: five significant digits (about
// what an instrument resolves), no trailing zeros, never binary noise ("49.998013909311" shows
// as "49.998"); whole numbers are never cut ("123457"). Files, commands and the data log keep
// FloatToStr's full precision.
QString ShownValue(double value);
inline constexpr int ShownSignificantDigits = 5;
// A percentage as shown: two decimals ("12.50").
QString ShownPercent(double value);
