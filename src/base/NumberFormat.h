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
inline QString FloatToStrDot(double value) { return FloatToStr(value, QLatin1Char('.')); }

// Pattern format: "0" mandatory digit, "#" optional digit, "." decimal point, blanks group
// digits in threes; rounding half away from zero; trailing optional zero decimals are dropped
// together with the point.
QString FormatFloat(const QString& pattern, double value, QChar separator);
QString FormatFloat(const QString& pattern, double value);
