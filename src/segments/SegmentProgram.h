#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// A segment program is text, one segment per line: "time setpoint type [note]", time in minutes
// (>= 0), setpoint in percent (0..100), type "Step" or "Ramp", note one word of note characters
// with "_" for blanks; "." is the decimal separator. Lines end at CR LF, CR or LF; the program
// writes CR LF.

// One segment in memory. A default record is the one for a line that does not exist.
struct TSegment {
    double Time = -1;                               // start time, minutes
    double Setpoint = -1;                           // percent of full scale
    QString aType = QStringLiteral("ID not found"); // type word as written
    qint32 Index = -1;                              // line number from 0; -2 for the start point
    QString Note;                                   // as written, underscores kept
};

// The virtual point (0 min, 0 %, Step) that stands before the first segment.
TSegment SegmentStartPoint();

// Number of lines; the empty text has none and a trailing line break adds none.
int SegmentCount(const QString& text);

// Reads line `index` into segment. An index past the end gives the record of a line that does
// not exist, without a message. A line that does not read (negative index, fewer than three
// fields, a number that does not read) shows "Failed to read segment"; fields assigned before
// the failure keep their new values, the others keep what the caller passed in. Never raises.
void ReadSegment(int index, const QString& text, TSegment& segment);

// The lines of a program as views into text (which must outlive them).
QList<QStringView> SegmentLines(QStringView text);
// Reads one line already cut from its program, as ReadSegment does (same message on failure).
// Returns whether the line read completely.
bool ReadSegmentLine(QStringView line, int index, TSegment& segment);
// The same without the message.
bool TryReadSegmentLine(QStringView line, int index, TSegment& segment);

// Checks a whole program and shows the first problem as an operator message; characters that
// do not belong in a program are warned about one by one but do not make it invalid. The
// empty text is valid; order and uniqueness of times are not checked.
bool ValidateSegmentProgram(const QString& text);

// The segment list of the design tab as plain rows: caption = time as written, then sub-items
// setpoint, type word and, when the segment has one, the note with blanks for underscores.
struct TSegmentListRow {
    QString Caption;
    QStringList SubItems;
};
using TSegmentList = QList<TSegmentListRow>;

// Replaces the rows with one per program line. A line with fewer than three fields shows
// "Failed to read segment program" and ends the filling; the rows added before stay.
void SegmentsToListView(const QString& text, TSegmentList& list);
// The program text of the rows in list order (not re-sorted), lines joined by CR LF.
QString ListViewToSegments(const TSegmentList& list);
