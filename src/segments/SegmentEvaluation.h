#pragma once

#include "segments/SegmentProgram.h"

#include <QString>

// The setpoint a program asks for x minutes after its start, in result.Setpoint. A Step holds
// the previous setpoint up to and including its own time; a Ramp moves linearly from the
// previous point (the start point at 0 min, 0 % for the first segment); after the last
// segment its setpoint is kept. For a Ramp result.Time := x and the other fields keep what
// the caller passed; otherwise result is the segment in force (the start point before the
// first one). Only the type word "Ramp" ramps; any other word acts as a Step.
void EvaluateSegmentProgram(const QString& text, TSegment& result, double x);
// The same, starting from a default record.
TSegment EvaluateSegmentProgram(const QString& text, double x);

// Time of the last line. The empty program shows "Failed to read segment" and gives 0.
double LastSegmentTime(const QString& text);

// Merges one segment line into a program. The line's time must be a whole number of minutes
// (EConvertError otherwise, and text is left unchanged); it replaces a line at exactly that
// time, every other line is kept. The result holds the lines in ascending numeric time, numbers
// as written, each ended by CR LF. Lines without three or four blank-separated fields are
// dropped. A program line whose time does not read also raises, leaving text unchanged.
void MergeSegmentLine(QString& text, const QString& line);

// A duration of `minutes`: long form "1 day, 1 hour, 1.5 minutes", compact form "1h 30m 30s"
// (zero parts left out; the empty text for 0).
QString DurationText(bool compact, double minutes);
