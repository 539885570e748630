#include "segments/SegmentProgramCache.h"

#include "base/OperatorMessage.h"
#include "segments/ProgramText.h"

#include <algorithm>

TParsedSegmentProgram::TParsedSegmentProgram(const QString& text) : fText(text) {
    // Read quietly: the messages belong to the evaluations that reach a damaged line.
    TSegment next = SegmentStartPoint();
    qsizetype wholeFrom = 0;
    qint32 wholeLength = 0;
    qint32 wholeLine = -1;
    bool ramp = false;
    qint32 failed = 0;
    double timeSoFar = 0;
    TLineCursor cursor(fText);
    QStringView line;
    for (qint32 i = 0; cursor.Next(line); ++i) {
        if (TryReadSegmentLine(line, i, next)) {
            wholeFrom = line.data() - fText.constData();
            wholeLength = qint32(line.size());
            wholeLine = i;
            ramp = next.aType == QLatin1String("Ramp");
        } else {
            ++failed;
        }
        // A time that is not a number is never at or after x, so it must not count here either.
        if (i == 0 || next.Time > timeSoFar || timeSoFar != timeSoFar)
            timeSoFar = next.Time;
        fEntries.append(
            {next.Time, next.Setpoint, timeSoFar, wholeFrom, wholeLength, wholeLine, failed, ramp});
    }
}

TSegment TParsedSegmentProgram::Record(const TEntry* entry) const {
    if (!entry)
        return SegmentStartPoint();
    TSegment segment = SegmentStartPoint();
    if (entry->WholeLine >= 0)
        TryReadSegmentLine(QStringView(fText).sliced(entry->WholeFrom, entry->WholeLength), entry->WholeLine,
                           segment);
    segment.Time = entry->Time;
    segment.Setpoint = entry->Setpoint;
    return segment;
}

void TParsedSegmentProgram::Evaluate(TSegment& result, double x) const {
    // The first line at or after x; a NaN x is never reached, as in the walk.
    const auto found = std::partition_point(fEntries.cbegin(), fEntries.cend(),
                                            [x](const TEntry& e) { return !(e.TimeSoFar >= x); });
    const TEntry* next = found == fEntries.cend() ? nullptr : &*found;
    const TEntry* prev = nullptr;
    if (next && next != &fEntries.first())
        prev = next - 1;
    else if (!next && !fEntries.isEmpty())
        prev = &fEntries.last();
    const qint32 failed = next ? next->FailedSoFar : (prev ? prev->FailedSoFar : 0);
    for (qint32 i = 0; i < failed; ++i)
        ShowMessage(QStringLiteral("Failed to read segment"));

    const double prevTime = prev ? prev->Time : 0;
    const double prevSetpoint = prev ? prev->Setpoint : 0;
    if (!next || !next->Ramp) {
        result = Record(prev);
        return;
    }
    result.Time = x;
    const double span = next->Time - prevTime;
    if (span <= 0)
        result.Setpoint = next->Setpoint;
    else if (x <= prevTime)
        result.Setpoint = prevSetpoint;
    else
        result.Setpoint = prevSetpoint + (x - prevTime) * (next->Setpoint - prevSetpoint) / span;
}

TSegment TSegmentProgramCache::Evaluate(const QString& text, double x) {
    // The cached copy shares the text's buffer, which therefore cannot change under it: the
    // same buffer is the same program, and only another buffer needs comparing.
    const bool same =
        fProgram && (fProgram->Text().constData() == text.constData() ? fProgram->Text().size() == text.size()
                                                                      : fProgram->Text() == text);
    if (!same)
        fProgram = std::make_shared<const TParsedSegmentProgram>(text);
    TSegment result;
    fProgram->Evaluate(result, x);
    return result;
}
