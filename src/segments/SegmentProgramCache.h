#pragma once

#include "segments/SegmentProgram.h"

#include <QList>
#include <QString>
#include <memory>

// A program read once, so that evaluating it on every engine tick is a binary search instead
// of a walk through the text up to the elapsed time (which grows with the run). Evaluate gives
// exactly what EvaluateSegmentProgram gives for the same text and time, and shows "Failed to
// read segment" as often as that walk would: once for every damaged line up to the segment in
// force, on every evaluation.
class TParsedSegmentProgram {
public:
    explicit TParsedSegmentProgram(const QString& text);
    const QString& Text() const { return fText; }
    void Evaluate(TSegment& result, double x) const;

private:
    // The segment record as the walk holds it after reading a line: a damaged line updates
    // only the fields read before the damage, the rest come from the last line read whole.
    struct TEntry {
        double Time;
        double Setpoint;
        double TimeSoFar;    // the largest time up to here: finds the first line at or after x
        qsizetype WholeFrom; // the last line read whole (type, note, index): where it starts,
        qint32 WholeLength;  // its length,
        qint32 WholeLine;    // its index; -1: none, the start point's fields hold
        qint32 FailedSoFar;  // damaged lines up to and including this one
        bool Ramp;
    };
    TSegment Record(const TEntry* entry) const;

    QString fText;
    QList<TEntry> fEntries;
};

// Keeps the parsed form of the program it was last asked about and reads the text again only
// when it changed. Copies share the parsed form.
class TSegmentProgramCache {
public:
    TSegment Evaluate(const QString& text, double x);

private:
    std::shared_ptr<const TParsedSegmentProgram> fProgram;
};
