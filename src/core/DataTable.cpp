/*
 * Keeps a table that only grows as UTF-8 text in chunks of reserved size, while fStarts holds each
 * line's offset in the whole text. Append adds a line and CR LF to the last chunk, or starts a new
 * chunk when the line would not fit in the current one's capacity, so no line crosses from one
 * chunk to the next. Line and FileText find the chunk that holds an offset with ChunkOf, a binary
 * search over the chunk starts. Clear empties everything and raises the generation, so that a line
 * count taken earlier can be seen to belong to another table.
 */
#include "core/DataTable.h"

#include <QRegularExpression>
#include <algorithm>

namespace {
// A line counts as blank when every character is a space or a control character (code 32 or
// below).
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
        // Each part is appended as a line of its own and now holds no break; for example, "a\r\nb"
        // becomes the two lines "a" and "b".
        Append(Line.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
        return;
    }
    const QByteArray bytes = Line.toUtf8();
    // The 2 is for the CR LF that ends the line.
    const qsizetype size = bytes.size() + 2;
    // The test uses the chunk's capacity, so a chunk never grows past what it reserved. A line
    // longer than ChunkBytes gets a chunk reserved to its own size.
    if (fChunks.isEmpty() || fChunks.last().Text.size() + size > fChunks.last().Text.capacity()) {
        TChunk chunk;
        chunk.Start = TextSize();
        chunk.Text.reserve(qMax(ChunkBytes, size));
        fChunks.append(std::move(chunk));
    }
    fStarts.append(TextSize());
    QByteArray& text = fChunks.last().Text;
    text += bytes;
    text += "\r\n";
    if (!IsBlankLine(Line))
        ++fNonBlankLines;
}

void TDataTable::Append(const QStringList& Lines) {
    for (const QString& line : Lines)
        Append(line);
}

void TDataTable::Clear() {
    fChunks.clear();
    fStarts.clear();
    fNonBlankLines = 0;
    ++fGeneration;
}

qsizetype TDataTable::ChunkOf(qsizetype Offset) const {
    const auto after =
        std::upper_bound(fChunks.cbegin(), fChunks.cend(), Offset,
                         [](qsizetype offset, const TChunk& chunk) { return offset < chunk.Start; });
    // upper_bound finds the first chunk that starts after Offset, and the chunk before it holds
    // Offset. For example, with starts 0 and 262144, offset 300000 gives the end (2) minus 1,
    // which is chunk 1.
    return after - fChunks.cbegin() - 1;
}

QString TDataTable::Line(qsizetype Index) const {
    const qsizetype start = fStarts.at(Index);
    const TChunk& chunk = fChunks.at(ChunkOf(start));
    // A line ends where the next line starts if that start is in the same chunk, otherwise at the
    // chunk's end; the "- 2" below then drops the CR LF.
    const qsizetype end =
        Index + 1 < fStarts.size() && fStarts.at(Index + 1) < chunk.Start + chunk.Text.size()
            ? fStarts.at(Index + 1)
            : chunk.Start + chunk.Text.size();
    return QString::fromUtf8(chunk.Text.constData() + (start - chunk.Start), end - start - 2);
}

QStringList TDataTable::Lines() const {
    QStringList lines;
    lines.reserve(fStarts.size());
    for (qsizetype i = 0; i < fStarts.size(); ++i)
        lines.append(Line(i));
    return lines;
}

QByteArray TDataTable::FileText(qsizetype FirstLine) const {
    // A negative FirstLine counts as 0, and one past the last line gives empty bytes.
    FirstLine = qMax(qsizetype(0), FirstLine);
    if (FirstLine >= fStarts.size())
        return QByteArray();
    const qsizetype start = fStarts.at(FirstLine);
    const qsizetype first = ChunkOf(start);
    QByteArray text;
    text.reserve(TextSize() - start);
    text += QByteArrayView(fChunks.at(first).Text).sliced(start - fChunks.at(first).Start);
    for (qsizetype c = first + 1; c < fChunks.size(); ++c)
        text += fChunks.at(c).Text;
    return text;
}
