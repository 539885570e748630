#include "segments/SegmentTable.h"

#include "base/NumberFormat.h"
#include "segments/ProgramText.h"
#include "segments/SegmentEvaluation.h"
#include "segments/SegmentProgram.h"
#include "segments/TextUtils.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
const QString kColumnEnd = QStringLiteral(" | ");

struct TCell {
    qsizetype Column = 0;
    QString Setpoint;
    QString Type;
    QString Note; // travels with the cell; the table does not print it
};

// Start second -> the cells starting then, in device order.
using TTableRows = std::map<double, QList<TCell>>;

void CollectCells(const QString& program, qsizetype column, TTableRows& rows) {
    TLineCursor cursor(program);
    QStringView line;
    for (int i = 0; cursor.Next(line); ++i) {
        TSegment segment;
        // An unreadable line has shown its message; it has no place in the table.
        if (!ReadSegmentLine(line, i, segment))
            continue;
        const double second = std::nearbyint(segment.Time * 60); // halves to even
        rows[second].append({column, FloatToStr(segment.Setpoint), segment.aType, segment.Note});
    }
}

const QString& EmptyCell() {
    static const QString cell = PadLeft(QStringLiteral(" "), 14) + kColumnEnd;
    return cell;
}

QString FilledCell(const TCell& cell) {
    return PadLeft(cell.Setpoint, 8) + QLatin1Char(' ') + PadLeft(cell.Type, 5) + kColumnEnd;
}

// Writes one line of device cells, each in its column, and ends it. A device with two
// segments in one second cannot show both in its column: the second one is handed back for a
// continuation line, so the first line still shows every device's first cell of that second.
QList<const TCell*> WriteCellLine(QString& table, const QList<const TCell*>& cells, qsizetype columns) {
    QList<const TCell*> later;
    qsizetype column = 0;
    for (const TCell* cell : cells) {
        if (cell->Column < column) {
            later.append(cell);
            continue;
        }
        for (; column < cell->Column; ++column)
            table += EmptyCell();
        table += FilledCell(*cell);
        ++column;
    }
    for (; column < columns; ++column)
        table += EmptyCell();
    table += kLineEnd;
    return later;
}

} // namespace

QString FormatSegmentTable(const QStringList& list) {
    if (list.size() <= 2)
        return QStringLiteral("No segment programs to format");
    const QString unitLetter = list.at(0);
    if (unitLetter.isEmpty())
        return QStringLiteral("Time unit name not provided");
    double factor = 0;
    // A factor of 0 would divide every time by zero, so it counts as missing.
    if ((!TryStrToFloatSystem(list.at(1), factor) && !TryStrToFloatDot(list.at(1), factor)) || !(factor > 0))
        return QStringLiteral("Time conversion factor not provided");

    const qsizetype columns = list.size() - 2;
    QString columnHeader;
    TTableRows rows;
    for (qsizetype j = 0; j < columns; ++j) {
        const QString& entry = list.at(j + 2);
        const QString port = SplitField(entry, QLatin1Char('|'), 1);
        const QString typeName = SplitField(entry, QLatin1Char('|'), 2);
        const qsizetype first = entry.indexOf(QLatin1Char('|'));
        const qsizetype second = first < 0 ? -1 : entry.indexOf(QLatin1Char('|'), first + 1);
        columnHeader += PadLeft(port + QLatin1Char(' ') + typeName, 14) + kColumnEnd;
        if (second >= 0)
            CollectCells(entry.mid(second + 1), j, rows);
    }

    const bool knownUnit = unitLetter == QLatin1String("m") || unitLetter == QLatin1String("h") ||
                           unitLetter == QLatin1String("d");
    const QString noTimes =
        QString(8, QLatin1Char(' ')) + kColumnEnd + QString(15, QLatin1Char(' ')) + kColumnEnd;

    QString table = PadLeft(QStringLiteral("Time,") + unitLetter, 8) + kColumnEnd +
                    PadLeft(QStringLiteral("Time"), 15) + kColumnEnd + columnHeader + kLineEnd;
    table += QStringLiteral("---------+-") + QStringLiteral("----------------+-") +
             QStringLiteral("Setpoint--Type-+-").repeated(columns) + kLineEnd;

    for (const auto& [second, cells] : rows) {
        const double minutes = second / 60;
        table += (knownUnit ? PadLeft(FormatFloat(QStringLiteral("0.000"), minutes / factor), 8)
                            : QString(8, QLatin1Char(' '))) +
                 kColumnEnd + PadLeft(QString(9, QLatin1Char(' ')) + DurationText(true, minutes), 15) +
                 kColumnEnd;
        QList<const TCell*> pending;
        for (const TCell& cell : cells)
            pending.append(&cell);
        pending = WriteCellLine(table, pending, columns);
        while (!pending.isEmpty()) {
            table += noTimes;
            pending = WriteCellLine(table, pending, columns);
        }
    }
    return table;
}
