#include "segments/SegmentProgramCache.h"

#include "base/OperatorMessage.h"
#include "segments/SegmentEvaluation.h"

#include <gtest/gtest.h>

namespace {

struct TOutcome {
    TSegment Segment;
    QStringList Messages;
};

TOutcome Walked(const QString& program, double x) {
    TOperatorMessageCapture capture;
    return {EvaluateSegmentProgram(program, x), capture.Messages()};
}

TOutcome Cached(TSegmentProgramCache& cache, const QString& program, double x) {
    TOperatorMessageCapture capture;
    return {cache.Evaluate(program, x), capture.Messages()};
}

void ExpectSame(const TOutcome& cached, const TOutcome& walked, const QString& program, double x) {
    const auto where = [&] { return qPrintable(QStringLiteral("%1 at %2").arg(program).arg(x)); };
    EXPECT_EQ(cached.Segment.Time, walked.Segment.Time) << where();
    EXPECT_EQ(cached.Segment.Setpoint, walked.Segment.Setpoint) << where();
    EXPECT_EQ(cached.Segment.aType, walked.Segment.aType) << where();
    EXPECT_EQ(cached.Segment.Index, walked.Segment.Index) << where();
    EXPECT_EQ(cached.Segment.Note, walked.Segment.Note) << where();
    EXPECT_EQ(cached.Messages, walked.Messages) << where();
}

// The parsed form answers exactly as the walk through the text, messages included: sorted and
// unsorted programs, damaged lines of every kind (no time, no setpoint, no type) before, at and
// after the time asked for, notes, and times before, on, between and after the segments.
TEST(SegmentProgramCache, AnswersAsTheWalkThroughTheText) {
    const QStringList programs = {
        QString(),
        QStringLiteral("1 100 Ramp\r\n2 100 Step Note_one\r\n2.5 30 Ramp\r\n3 50 Step\r\n4 0 Ramp"),
        QStringLiteral("0 40 Ramp\r\n5 60 Ramp\r\n"),
        QStringLiteral("1 10 Step\r\nabc def Ramp\r\n3 30 Step"),
        QStringLiteral("garbage\r\n2 50 Ramp"),
        QStringLiteral("1 10 Ramp\r\n2 20\r\n3 x Step\r\n4 40 ramp\r\n5 50 Step a b\r\n6 60 Ramp"),
        QStringLiteral("5 50 Ramp\r\n2 20 Step\r\n8 80 Ramp\n9 90 Step\r7 70 Ramp"),
        QStringLiteral("\r\n\r\n3 30 Ramp\r\n"),
    };
    const double times[] = {-1, 0, 0.5, 1, 1.5, 2, 2.25, 3, 3.5, 4, 5, 6.5, 7.5, 8.5, 100};
    for (const QString& program : programs) {
        TSegmentProgramCache cache;
        for (double x : times)
            ExpectSame(Cached(cache, program, x), Walked(program, x), program, x);
    }
}

// The text is read again when it changes, in place or as another text, and only the
// evaluations show messages, not the reading.
TEST(SegmentProgramCache, FollowsTheProgramText) {
    TSegmentProgramCache cache;
    QString program = QStringLiteral("0 0 Step\r\n10 100 Ramp");
    EXPECT_DOUBLE_EQ(cache.Evaluate(program, 5).Setpoint, 50);
    program.replace(QStringLiteral("100"), QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(cache.Evaluate(program, 5).Setpoint, 10);
    program += QStringLiteral("\r\nbroken\r\n20 0 Step");
    const QString copy = QString(program.constData(), program.size()); // equal text, another buffer
    ExpectSame(Cached(cache, copy, 15), Walked(program, 15), program, 15);
    ExpectSame(Cached(cache, program, 15), Walked(program, 15), program, 15);
    EXPECT_DOUBLE_EQ(cache.Evaluate(QStringLiteral("1 70 Step"), 5).Setpoint, 70);

    TOperatorMessageCapture capture;
    const TSegmentProgramCache copied = cache; // copies share what was read
    TSegmentProgramCache other = copied;
    EXPECT_DOUBLE_EQ(other.Evaluate(QStringLiteral("1 70 Step"), 0.5).Setpoint, 0);
    EXPECT_TRUE(capture.Messages().isEmpty());
}

} // namespace
