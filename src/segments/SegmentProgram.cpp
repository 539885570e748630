/*
 * Reads segment lines into TSegment records: lines come from TLineCursor, fields from
 * TLenientFields and numbers from TryStrToFloatDot. TryReadSegmentLine does the quiet read,
 * ReadSegmentLine adds the operator message on failure, and ReadSegment first finds the line by
 * its index.
 */
#include "segments/SegmentProgram.h"

#include "base/OperatorMessage.h"
#include "segments/ProgramText.h"
#include "segments/TextUtils.h"

namespace {

void ReportUnreadableSegment() {
    ShowMessage(QStringLiteral("Failed to read segment"));
}

} // namespace

TSegment SegmentStartPoint() {
    TSegment start;
    start.Time = 0;
    start.Setpoint = 0;
    start.aType = QStringLiteral("Step");
    // Index -2 keeps the start point apart from real lines, which count from 0, and from the
    // default record's -1.
    start.Index = -2;
    return start;
}

int SegmentCount(const QString& text) {
    TLineCursor cursor(text);
    QStringView line;
    int count = 0;
    while (cursor.Next(line))
        ++count;
    return count;
}

QList<QStringView> SegmentLines(QStringView text) {
    QList<QStringView> lines;
    TLineCursor cursor(text);
    QStringView line;
    while (cursor.Next(line))
        lines.append(line);
    return lines;
}

bool TryReadSegmentLine(QStringView line, int index, TSegment& segment) {
    // Fields are assigned one by one so that a failure leaves the earlier ones read.
    const TLenientFields fields(line);
    double number = 0;
    // A negative index fails here before any field is assigned, so segment keeps everything the
    // caller passed in.
    bool ok = index >= 0 && fields.Count() >= 1 && TryStrToFloatDot(fields.At(0), number);
    if (ok) {
        segment.Time = number;
        ok = fields.Count() >= 2 && TryStrToFloatDot(fields.At(1), number);
    }
    if (ok) {
        segment.Setpoint = number;
        ok = fields.Count() >= 3;
    }
    if (!ok)
        return false;
    segment.aType = fields.Text(2);
    segment.Index = index;
    // A fifth field makes the line ambiguous, so the note is only taken from exactly four.
    segment.Note = fields.Count() == 4 ? fields.Text(3) : QString();
    return true;
}

bool ReadSegmentLine(QStringView line, int index, TSegment& segment) {
    if (TryReadSegmentLine(line, index, segment))
        return true;
    ReportUnreadableSegment();
    return false;
}

void ReadSegment(int index, const QString& text, TSegment& segment) {
    if (index < 0) {
        ReportUnreadableSegment();
        return;
    }
    TLineCursor cursor(text);
    QStringView line;
    for (int i = 0; cursor.Next(line); ++i) {
        if (i == index) {
            ReadSegmentLine(line, index, segment);
            return;
        }
    }
    // Reached only when text has no line at index, e.g. index 3 of a two-line program: the record
    // becomes the default, with no message.
    segment = TSegment();
}
