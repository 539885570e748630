#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The data table of measured flows as a list of lines. It only grows during a run (until a
// device search empties it), so appending and counting stay O(1) however long the run; the
// whole text is built only when a data log file is written.
class TDataTable {
public:
    void Append(const QString& Line);
    void Append(const QStringList& Lines);
    void Clear();
    // Changes with every Clear: lines counted before belong to another table.
    quint64 Generation() const { return fGeneration; }
    qsizetype LineCount() const { return fLines.size(); }
    const QString& Line(qsizetype Index) const { return fLines.at(Index); }
    const QStringList& Lines() const { return fLines; }
    // True when the text holds nothing but blanks and line breaks.
    bool IsBlank() const { return fNonBlankLines == 0; }
    // The file form: every line from FirstLine on, each ended by CR LF.
    QByteArray FileText(qsizetype FirstLine = 0) const;

private:
    QStringList fLines;
    quint64 fGeneration = 0;
    qsizetype fNonBlankLines = 0;
};
