/*
 * Trims, splits and times the text of serial exchanges. The trimming and splitting use one test, a
 * code point at or below 0x20, so both treat CR, LF, NUL and blanks alike.
 */
#include "serial/ExchangeText.h"

#include <QTime>

namespace {
bool IsControlOrBlank(QChar c) {
    return c.unicode() <= 0x20;
}
} // namespace

QString TrimControlAndBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsControlOrBlank(text.at(first)))
        ++first;
    while (last > first && IsControlOrBlank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

QStringList SplitAtControlAndBlanks(const QString& text) {
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && IsControlOrBlank(text.at(i)))
            ++i;
        const qsizetype start = i;
        while (i < n && !IsControlOrBlank(text.at(i)))
            ++i;
        // The check drops the empty field that a trailing run of separators would otherwise leave
        // after the last pass.
        if (i > start)
            fields.append(text.mid(start, i - start));
    }
    return fields;
}

QString DurationText(qint64 milliseconds) {
    // The modulo keeps the offset under one day, so the int cast cannot overflow. For example,
    // 61250 ms gives "01:250", because the format drops the minutes.
    return QTime(0, 0).addMSecs(int(milliseconds % 86400000)).toString(QStringLiteral("ss:zzz"));
}
