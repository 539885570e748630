#pragma once

#include <QString>
#include <QStringList>

// Text helpers shared by the serial exchange and the instrument drivers.

// Removes every leading and trailing character at or below the blank (control bytes,
// end-of-text, CR, LF, blanks); inner ones stay.
QString TrimControlAndBlanks(const QString& text);

// Splits at runs of characters at or below the blank; leading and trailing runs give no field.
QStringList SplitAtControlAndBlanks(const QString& text);

// A duration as "ss:zzz" (seconds of the minute and milliseconds).
QString DurationText(qint64 milliseconds);
