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
    fStarts.append(fText.size());
    fText += Line.toUtf8();
    fText += "\r\n";
    if (!IsBlankLine(Line))
        ++fNonBlankLines;
}

void TDataTable::Append(const QStringList& Lines) {
    for (const QString& line : Lines)
        Append(line);
}

void TDataTable::Clear() {
    fText.clear();
    fStarts.clear();
    fNonBlankLines = 0;
    ++fGeneration;
}

QString TDataTable::Line(qsizetype Index) const {
    const qsizetype start = fStarts.at(Index);
    const qsizetype end = Index + 1 < fStarts.size() ? fStarts.at(Index + 1) : fText.size();
    return QString::fromUtf8(fText.constData() + start, end - start - 2);
}

QStringList TDataTable::Lines() const {
    QStringList lines;
    lines.reserve(fStarts.size());
    for (qsizetype i = 0; i < fStarts.size(); ++i)
        lines.append(Line(i));
    return lines;
}

QByteArray TDataTable::FileText(qsizetype FirstLine) const {
    if (FirstLine <= 0)
        return fText;
    if (FirstLine >= fStarts.size())
        return QByteArray();
    return fText.sliced(fStarts.at(FirstLine));
}
