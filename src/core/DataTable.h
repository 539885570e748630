#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The data table of measured flows as a list of lines. It only grows during a run (until a
// device search empties it), so appending and counting stay O(1) however long the run. It is
// held once, in its file form (UTF-8, each line ended by CR LF): the window's pane reads its
// lines from here, and a data log file is a copy of the text or of its tail. The text is kept
// in chunks of a fixed capacity rather than one buffer that doubles: a week-long table then
// takes little more memory than its text.
class TDataTable {
public:
    void Append(const QString& Line);
    void Append(const QStringList& Lines);
    void Clear();
    // Changes with every Clear: lines counted before belong to another table.
    quint64 Generation() const { return fGeneration; }
    qsizetype LineCount() const { return fStarts.size(); }
    QString Line(qsizetype Index) const;
    QStringList Lines() const;
    // True when the text holds nothing but blanks and line breaks.
    bool IsBlank() const { return fNonBlankLines == 0; }
    // The file form: every line from FirstLine on, each ended by CR LF.
    QByteArray FileText(qsizetype FirstLine = 0) const;

    static constexpr qsizetype ChunkBytes = 256 * 1024;

private:
    struct TChunk {
        qsizetype Start = 0; // offset of the chunk's first byte in the whole text
        QByteArray Text;
    };
    qsizetype ChunkOf(qsizetype Offset) const;
    qsizetype TextSize() const {
        return fChunks.isEmpty() ? 0 : fChunks.last().Start + fChunks.last().Text.size();
    }

    QList<TChunk> fChunks;    // no line spans two chunks
    QList<qsizetype> fStarts; // where each line begins in the whole text
    quint64 fGeneration = 0;
    qsizetype fNonBlankLines = 0;
};
