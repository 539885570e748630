#include "segments/SegmentEvaluation.h"
#include "segments/TextUtils.h"

#include <algorithm>

namespace {

struct TMergeLine {
    double Time = 0;
    QString TimeText; // as written
    QString Rest;     // setpoint, type and note as written
};

// Cuts a line strictly at single blanks; only lines of three or four fields take part.
bool SplitMergeLine(const QString& line, QString& timeText, QString& rest) {
    const qsizetype fields = line.count(QLatin1Char(' ')) + 1;
    if (fields != 3 && fields != 4)
        return false;
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    timeText = line.left(blank);
    rest = line.mid(blank + 1);
    return true;
}

} // namespace

void MergeSegmentLine(QString& text, const QString& line) {
    // Everything is read before text is touched, so a failure leaves it as it was.
    QList<TMergeLine> merged;
    for (const QStringView programLine : SegmentLines(text)) {
        TMergeLine entry;
        if (!SplitMergeLine(programLine.toString(), entry.TimeText, entry.Rest))
            continue;
        entry.Time = StrToFloatDot(entry.TimeText);
        merged.append(entry);
    }

    TMergeLine added;
    if (SplitMergeLine(line, added.TimeText, added.Rest)) {
        bool whole = false;
        const qlonglong minutes = added.TimeText.toLongLong(&whole);
        if (!whole)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(added.TimeText));
        added.Time = double(minutes);
        added.TimeText = QString::number(minutes);
        merged.removeIf([&](const TMergeLine& entry) { return entry.Time == added.Time; });
        merged.append(added);
    }

    std::stable_sort(merged.begin(), merged.end(),
                     [](const TMergeLine& a, const TMergeLine& b) { return a.Time < b.Time; });
    QString result;
    for (const TMergeLine& entry : merged)
        result += entry.TimeText + QLatin1Char(' ') + entry.Rest + QStringLiteral("\r\n");
    text = result;
}
