#pragma once

#include "segments/ConvertError.h"

#include <QChar>
#include <QString>
#include <QStringView>

// Reads a decimal number written with "." as decimal separator, whatever the system's own
// setting; exponent form ("1e-3") and surrounding white space are accepted. Anything else, a
// comma included, raises EConvertError.
double StrToFloatDot(const QString& text);
// Accepts "." or "," as decimal separator: both are taken as the system's separator and the
// text is read with the system's number format. "2,5" and "2.5" give 2.5; "1.000,5" fails.
// Raises EConvertError.
double FlexStrToFloat(const QString& text);

// Non-raising forms of the readers above, for checks on operator input.
bool TryStrToFloatDot(QStringView text, double& value);
// Reads with the system decimal separator (DecimalSeparator()), e.g. numbers that were written
// with FloatToStr(v).
bool TryStrToFloatSystem(QStringView text, double& value);

// Left-aligned field of width n: longer texts are cut at the right. The first comma (only the
// first) becomes a point.
QString PadRight(const QString& text, int n);
// Right-aligned field of width n: longer texts lose their leading characters. With toPoint the
// first comma becomes a point.
QString PadLeft(const QString& text, int n, bool toPoint = false);

// Field `index` (counted from 1) of text cut at every separator; two separators in a row give
// an empty field. Out of range gives an empty text.
QString SplitField(const QString& text, QChar separator, int index);

// "hh:nn:ss:zzz " of the program clock (Now()), the prefix of every log pane line.
QString TimeStampPrefix();

// Note characters: blank % * / @ 0-9 A-Z a-z. Keeps only those, in order, then turns every
// blank into "_" so that the note is one field of a segment line.
QString SanitizeNote(const QString& text);
bool IsNoteCharacter(QChar c);
// Note characters plus CR, LF, "_" and ".": everything a segment program text may hold.
bool IsProgramTextCharacter(QChar c);

// Removes blanks and control characters (everything up to the blank) at both ends.
QStringView TrimBlanks(QStringView text);
