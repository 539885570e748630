/*
 * Tests the reading of segment programs, which are lines of "time setpoint type [note]" separated
 * by CRLF. A Step line's setpoint comes into force only once the time has passed the line's time.
 * A Ramp runs in a straight line from the previous point, which is time 0 and setpoint 0 before
 * the first line. Past the last line, the last value is kept. The tests also cover what a lookup
 * returns, damaged lines, merging a new line into the text, and the duration text in its long and
 * compact forms.
 */
#include "segments/SegmentEvaluation.h"

#include "base/OperatorMessage.h"
#include "segments/DecimalSeparatorGuard.h"
#include "segments/TextUtils.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// A ramp to 100 at 1, a step to 100 at 2, a ramp to 30 at 2.5, a step to 50 at 3, and a ramp to 0
// at 4.
const QString kProgramA = QStringLiteral("1 100 Ramp\r\n2 100 Step\r\n2.5 30 Ramp\r\n3 50 Step\r\n4 0 Ramp");
const QString kStepFirst = QStringLiteral("0 30 Step\r\n3 80 Ramp\r\n8 0 Step");
const QString kTwoRamps = QStringLiteral("0 0 Step\r\n4 30 Ramp\r\n7 10 Ramp");
const QString kDemoProgram = QStringLiteral("1 100 Ramp\r\n2 100 Step Some_random_comment\r\n2.5 30 Ramp\r\n"
                                            "3 50 Step\r\n3.5 30 Step\r\n4 0 Ramp");

TEST(EvaluateSegmentProgram, StepsHoldRampsInterpolateLastIsKept) {
    TOperatorMessageCapture capture;
    const struct {
        const QString& program;
        double x, setpoint;
    } cases[] = {
        {kProgramA, 0, 0},     {kProgramA, 0.5, 50},  {kProgramA, 1, 100},  {kProgramA, 2, 100},
        {kProgramA, 2.25, 65}, {kProgramA, 3, 30},    {kProgramA, 3.5, 25}, {kProgramA, 10, 0},
        {kStepFirst, 0, 0},    {kStepFirst, 1.5, 55}, {kStepFirst, 3, 80},  {kStepFirst, 8, 80},
        {kStepFirst, 9, 0},    {kTwoRamps, 2, 15},    {kTwoRamps, 5.5, 20}, {kTwoRamps, 7, 10},
        {kTwoRamps, 100, 10},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EvaluateSegmentProgram(c.program, c.x).Setpoint, c.setpoint, 1e-9)
            << c.program.toStdString() << " at " << c.x;
    EXPECT_TRUE(capture.Messages().isEmpty());
}

TEST(EvaluateSegmentProgram, ResultFieldsFollowTheSegmentType) {
    // A Step (or nothing further) hands back the segment in force, all fields.
    TSegment held;
    // At 2.5 the segment in force is the second line, so Index is zero-based.
    EvaluateSegmentProgram(QStringLiteral("1 10 Step\r\n2 20 Step Some_random_comment\r\n3 30 Step"), held,
                           2.5);
    EXPECT_DOUBLE_EQ(held.Time, 2);
    EXPECT_DOUBLE_EQ(held.Setpoint, 20);
    EXPECT_EQ(held.aType, QStringLiteral("Step"));
    EXPECT_EQ(held.Index, 1);
    EXPECT_EQ(held.Note, QStringLiteral("Some_random_comment"));

    // For an empty program the result is the implicit start point, with Step as its type and -2 as
    // its index.
    const TSegment start = EvaluateSegmentProgram(QString(), 5);
    EXPECT_DOUBLE_EQ(start.Time, 0);
    EXPECT_DOUBLE_EQ(start.Setpoint, 0);
    EXPECT_EQ(start.aType, QStringLiteral("Step"));
    EXPECT_EQ(start.Index, -2);

    // A Ramp sets time and setpoint only; the rest is the caller's.
    TSegment ramp;
    ramp.aType = QStringLiteral("caller");
    ramp.Index = 42;
    EvaluateSegmentProgram(kProgramA, ramp, 2.25);
    EXPECT_DOUBLE_EQ(ramp.Time, 2.25);
    EXPECT_DOUBLE_EQ(ramp.Setpoint, 65);
    EXPECT_EQ(ramp.aType, QStringLiteral("caller"));
    EXPECT_EQ(ramp.Index, 42);
}

TEST(EvaluateSegmentProgram, RampWithoutIntervalOrBeforeStartStaysFinite) {
    const QString rampAtZero = QStringLiteral("0 40 Ramp\r\n5 80 Ramp");
    // A ramp at time 0 has a zero-length interval, so its setpoint is returned without dividing by
    // the interval.
    EXPECT_DOUBLE_EQ(EvaluateSegmentProgram(rampAtZero, 0).Setpoint, 40);
    EXPECT_DOUBLE_EQ(EvaluateSegmentProgram(rampAtZero, -1).Setpoint, 40);
    EXPECT_DOUBLE_EQ(EvaluateSegmentProgram(rampAtZero, 2.5).Setpoint, 60);
    // Before the start (a clock set back) the start point holds instead of an extrapolated ramp.
    EXPECT_DOUBLE_EQ(EvaluateSegmentProgram(QStringLiteral("2 100 Ramp"), -1).Setpoint, 0);
}

TEST(EvaluateSegmentProgram, OnlyCapitalisedRampRamps) {
    const QString lower = QStringLiteral("2 100 ramp\r\n4 0 Step");
    // A lowercase ramp is read as a step: 0 until time 2, then 100.
    EXPECT_DOUBLE_EQ(EvaluateSegmentProgram(lower, 1).Setpoint, 0);
    EXPECT_DOUBLE_EQ(EvaluateSegmentProgram(lower, 3).Setpoint, 100);
}

TEST(EvaluateSegmentProgram, DamagedLineRepeatsWhatWasReadBefore) {
    TOperatorMessageCapture capture;
    const QString program = QStringLiteral("1 10 Step\r\nabc def Ramp\r\n3 30 Step");
    // Each call that reads past the damaged line logs its own message, which is why two calls
    // leave two messages.
    EXPECT_DOUBLE_EQ(EvaluateSegmentProgram(program, 2).Setpoint, 10);
    EXPECT_DOUBLE_EQ(EvaluateSegmentProgram(program, 4).Setpoint, 30);
    EXPECT_EQ(capture.Messages(), QStringList({"Failed to read segment", "Failed to read segment"}));
    capture.Clear();
    // A damaged first line is skipped, so the ramp still starts from (0, 0) and gives 25 at time
    // 1.
    EXPECT_DOUBLE_EQ(EvaluateSegmentProgram(QStringLiteral("garbage\r\n2 50 Ramp"), 1).Setpoint, 25);
    EXPECT_EQ(capture.Messages(), QStringList{QStringLiteral("Failed to read segment")});
}

TEST(LastSegmentTime, TimeOfTheLastLine) {
    TOperatorMessageCapture capture;
    EXPECT_DOUBLE_EQ(LastSegmentTime(kDemoProgram), 4);
    // A trailing CRLF does not count as an empty last line.
    EXPECT_DOUBLE_EQ(LastSegmentTime(kDemoProgram + QStringLiteral("\r\n")), 4);
    EXPECT_TRUE(capture.Messages().isEmpty());
    EXPECT_DOUBLE_EQ(LastSegmentTime(QString()), 0);
    EXPECT_EQ(capture.Messages(), QStringList{QStringLiteral("Failed to read segment")});
}

TEST(MergeSegmentLine, ReplacesLineAtTheSameWholeMinute) {
    QString program = QStringLiteral("0 0 Step\r\n5 20 Ramp");
    MergeSegmentLine(program, QStringLiteral("5 40 Step note"));
    // The merged text always ends in CRLF, even when the original did not.
    EXPECT_EQ(program, QStringLiteral("0 0 Step\r\n5 40 Step note\r\n"));
    MergeSegmentLine(program, QStringLiteral("2 10 Ramp"));
    EXPECT_EQ(program, QStringLiteral("0 0 Step\r\n2 10 Ramp\r\n5 40 Step note\r\n"));

    QString empty;
    MergeSegmentLine(empty, QStringLiteral("3 70 Step"));
    EXPECT_EQ(empty, QStringLiteral("3 70 Step\r\n"));
}

TEST(MergeSegmentLine, KeepsFractionalLinesInNumericOrder) {
    QString program = kDemoProgram;
    // This replaces "3 50 Step". The new line stays between 2.5 and 3.5 by numeric time, and in
    // the next merge 10 goes after 4 even though "10" sorts before "4" as text.
    MergeSegmentLine(program, QStringLiteral("3 70 Step"));
    EXPECT_EQ(program, QStringLiteral("1 100 Ramp\r\n2 100 Step Some_random_comment\r\n2.5 30 Ramp\r\n"
                                      "3 70 Step\r\n3.5 30 Step\r\n4 0 Ramp\r\n"));
    MergeSegmentLine(program, QStringLiteral("10 5 Ramp"));
    EXPECT_TRUE(program.endsWith(QStringLiteral("4 0 Ramp\r\n10 5 Ramp\r\n"))) << program.toStdString();
}

TEST(MergeSegmentLine, NonWholeTimeRaisesAndLeavesTextAlone) {
    const QString original = kDemoProgram;
    // A fraction with either separator and a non-number are all rejected with EConvertError before
    // the text is changed.
    for (const char* line : {"2.5 40 Step", "x 40 Step", "2,5 40 Step"}) {
        QString program = original;
        EXPECT_THROW(MergeSegmentLine(program, QString::fromLatin1(line)), EConvertError) << line;
        EXPECT_EQ(program, original);
    }
    // A program line whose time does not read at all is not silently thrown away.
    QString damaged = QStringLiteral("1 10 Step\r\nabc 20 Step");
    // The merge has to compare the new line with every existing time, so a program line whose time
    // cannot be read fails the whole merge.
    EXPECT_THROW(MergeSegmentLine(damaged, QStringLiteral("2 30 Step")), EConvertError);
    EXPECT_EQ(damaged, QStringLiteral("1 10 Step\r\nabc 20 Step"));
}

TEST(DurationText, LongAndCompactForms) {
    TDecimalSeparatorGuard guard(QLatin1Char('.'));
    const struct {
        bool compact;
        double minutes;
        const char* text;
    } cases[] = {
        {false, 90, "0 days, 1 hour, 30 minutes"},
        {false, 1501.5, "1 day, 1 hour, 1.5 minutes"},
        {false, 2 * 1440 + 120 + 1, "2 days, 2 hours, 1 minute"},
        {false, 0, "0 days, 0 hours, 0 minutes"},
        {false, 1501.123456, "1 day, 1 hour, 1.123456 minutes"}, // no noise left by the subtraction
        {true, 90.5, "1h 30m 30s"},
        {true, 2880, "2d"},
        {true, 0, ""},
        {true, 1441.25, "1d 1m 15s"},
        {true, 0.125, "8s"},       // 7.5 s: halves go to the even neighbour
        {true, 0.375, "22s"},      // 22.5 s
        {true, 59.995, "59m 60s"}, // within half a second of the next minute
    };
    for (const auto& c : cases)
        EXPECT_EQ(DurationText(c.compact, c.minutes), QString::fromLatin1(c.text)) << c.minutes;
}

TEST(DurationText, UsesSystemSeparator) {
    TDecimalSeparatorGuard guard(QLatin1Char(','));
    // The long form writes fractional minutes with the system separator that the guard sets, and
    // the guard resets it when the test ends.
    EXPECT_EQ(DurationText(false, 1.5), QStringLiteral("0 days, 0 hours, 1,5 minutes"));
}

} // namespace
