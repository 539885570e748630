#include "core/DataTable.h"

#include <QRegularExpression>

namespace {
bool IsBlankLine(const QString& line) {
    for (const QChar c : line) {
        if (c.unicode() > 32)
            return false;
    }
    return true;
}
} // namespace

void TDataTable::Append(const QString& Line) {
    // A line with embedded breaks would make the count disagree with the text.
    if (Line.contains(QLatin1Char('\n')) || Line.contains(QLatin1Char('\r'))) {
        Append(Line.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
        return;
    }
    fLines.append(Line);
    if (!IsBlankLine(Line))
        ++fNonBlankLines;
}

void TDataTable::Append(const QStringList& Lines) {
    for (const QString& line : Lines)
        Append(line);
}

void TDataTable::Clear() {
    fLines.clear();
    fNonBlankLines = 0;
    ++fGeneration;
}

QByteArray TDataTable::FileText(qsizetype FirstLine) const {
    const qsizetype first = qBound(qsizetype(0), FirstLine, fLines.size());
    qsizetype size = 0;
    for (qsizetype i = first; i < fLines.size(); ++i)
        size += fLines.at(i).size() + 2;
    QByteArray text;
    text.reserve(size + size / 8); // a few multi-byte characters (µ) in the header lines
    for (qsizetype i = first; i < fLines.size(); ++i) {
        text += fLines.at(i).toUtf8();
        text += "\r\n";
    }
    return text;
}
