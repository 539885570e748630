#include "segments/SegmentEvaluation.h"

#include "segments/ProgramText.h"

void EvaluateSegmentProgram(const QString& text, TSegment& result, double x) {
    // One pass over the text, reading each line once up to the first segment at or after x.
    // A line that does not read shows its message and repeats what was read before it (the
    // start point for the first line), so a damaged line never becomes a -1 % setpoint.
    TSegment prev = SegmentStartPoint();
    TSegment next = prev;
    bool found = false;
    TLineCursor cursor(text);
    QStringView line;
    for (int i = 0; cursor.Next(line); ++i) {
        ReadSegmentLine(line, i, next);
        if (next.Time >= x) {
            found = true;
            break;
        }
        prev = next;
    }
    if (!found) {
        result = prev; // after the last segment its setpoint is kept
        return;
    }
    if (next.aType != QLatin1String("Ramp")) {
        result = prev;
        return;
    }
    result.Time = x;
    const double span = next.Time - prev.Time;
    if (span <= 0)
        // Only a first Ramp at time 0 (or an unsorted program) gets here: nothing to
        // interpolate over, so its setpoint is in force at once.
        result.Setpoint = next.Setpoint;
    else if (x <= prev.Time)
        // Before the start of the program the start point holds.
        result.Setpoint = prev.Setpoint;
    else
        result.Setpoint = prev.Setpoint + (x - prev.Time) * (next.Setpoint - prev.Setpoint) / span;
}

TSegment EvaluateSegmentProgram(const QString& text, double x) {
    TSegment result;
    EvaluateSegmentProgram(text, result, x);
    return result;
}

double LastSegmentTime(const QString& text) {
    TSegment last;
    last.Time = 0;
    QStringView lastLine;
    int lastIndex = -1;
    TLineCursor cursor(text);
    QStringView line;
    while (cursor.Next(line)) {
        lastLine = line;
        ++lastIndex;
    }
    if (lastIndex < 0)
        ReadSegment(-1, QString(), last); // the empty program: "Failed to read segment", time 0
    else
        ReadSegmentLine(lastLine, lastIndex, last);
    return last.Time;
}
