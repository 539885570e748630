/*
 * Tests the pump-speed calculation by its outputs alone. DispenseAtSpeed and DispenseAtDelay are
 * two rate models that turn a parameter into a dispense rate. CalcPumpSpeed fills a
 * TPumpSpeedDetails with a command string, the achieved rate, the percentage error and a text
 * trace of its search. Every case starts from Init, sets only the desired dispense and compares
 * the results with fixed expected values.
 */
#include "devices/psd4/PumpSpeed.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

TPumpSpeedDetails Details(double desired) {
    TPumpSpeedDetails d;
    d.Init();
    d.DesiredDispense_µgpm = desired;
    d.Error_pct = 123; // marks "left unchanged"
    CalcPumpSpeed(d);
    return d;
}

TEST(PumpSpeed, RateModelsSpanTheirRanges) {
    TPumpSpeedDetails d;
    d.Init();
    // Each model is checked at both ends of its range: speed 5 to 1000 and delay 5 to 30000. The
    // rate rises with speed, from 622.804 to 97607.68, and falls with delay.
    EXPECT_NEAR(DispenseAtSpeed(d, 5), 622.804, 1e-3);
    EXPECT_NEAR(DispenseAtSpeed(d, 1000), 97607.68, 1e-2);
    EXPECT_NEAR(DispenseAtDelay(d, 5), 639.085, 1e-3);
    EXPECT_NEAR(DispenseAtDelay(d, 30000), 1.0383, 1e-4);
    // Out-of-range parameters are clamped, not extrapolated.
    EXPECT_DOUBLE_EQ(DispenseAtSpeed(d, 1), DispenseAtSpeed(d, 5));
    EXPECT_DOUBLE_EQ(DispenseAtSpeed(d, 5000), DispenseAtSpeed(d, 1000));
    EXPECT_DOUBLE_EQ(DispenseAtDelay(d, 1), DispenseAtDelay(d, 5));
}

struct TSearchCase {
    double desired;
    const char* command;
    double achieved;
    double errorPct;
};

// Each error is (achieved − desired) / desired in percent. For 1000 that is (995.658 − 1000) /
// 1000 = −0.434 %. Asking for 200000 exceeds the 97607.68 of the top speed, so the search settles
// on the fastest command and reports −51.2 %.
TEST(PumpSpeed, SearchSettlesOnTheClosestCommand) {
    const TSearchCase cases[] = {
        {1000, "gIV6000A24000OV8A0GR", 995.658, -0.434},
        {100, "gIV6000A24000OV1000gD1M268G24000GR", 100.040, 0.040},
        {1, "gIV6000A24000OV1000gD1M29999G24000GR", 1.0383, 3.8},
        {200000, "gIV6000A24000OV1000A0GR", 97607.68, -51.2},
    };
    for (const auto& c : cases) {
        const TPumpSpeedDetails d = Details(c.desired);
        EXPECT_EQ(d.Command.toStdString(), c.command) << c.desired;
        // The tolerance is relative, a ten-thousandth of the expected rate, so it fits both the
        // large and the tiny cases.
        EXPECT_NEAR(d.AchievedDispense_µgpm, c.achieved, c.achieved * 1e-4) << c.desired;
        // The error only has to match to within 0.05 percentage points.
        EXPECT_NEAR(d.Error_pct, c.errorPct, 0.05) << c.desired;
    }
}

// A zero request yields the terminate command "TR" with no search at all. Its trace holds only the
// request and the breakpoint, which is the speed model's rate at its lowest speed 5.
TEST(PumpSpeed, ZeroTerminatesAndBreakpointIsStepwise) {
    const TPumpSpeedDetails zero = Details(0);
    EXPECT_EQ(zero.Command, QStringLiteral("TR"));
    EXPECT_EQ(zero.AchievedDispense_µgpm, 0);
    EXPECT_EQ(zero.Error_pct, 123);
    EXPECT_EQ(zero.Feedback, QStringLiteral("Desired dispense:0 µL/min\r\nFormula breakpoint:") +
                                 QString::number(DispenseAtSpeed(zero, 5), 'g', 15) + " µL/min\r\n");

    TPumpSpeedDetails d;
    d.Init();
    // A request of exactly the breakpoint rate must still take the stepwise form containing
    // "gD1M".
    const TPumpSpeedDetails atBreakpoint = Details(DispenseAtSpeed(d, 5));
    EXPECT_TRUE(atBreakpoint.Command.contains(QStringLiteral("gD1M")));

    const TPumpSpeedDetails negative = Details(-5);
    EXPECT_TRUE(negative.Command.startsWith(QStringLiteral("gIV6000A24000OV1000gD1M")));
    // mid(23) skips the 23-character fixed prefix. The number running up to the next 'G' must then
    // be at least 29990, so a negative request drives the search to the longest delays.
    EXPECT_GE(negative.Command.mid(23).section('G', 0, 0).toInt(), 29990);
    // As with zero, a negative request leaves the 123 marker in Error_pct untouched.
    EXPECT_EQ(negative.Error_pct, 123);
}

TEST(PumpSpeed, TraceShowsEverySearchStep) {
    const TPumpSpeedDetails d = Details(100);
    const QStringList lines = d.Feedback.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("Desired dispense:100 µL/min"));
    // The first search line shows the delay bounds 1 and 30000 with their midpoint. The previous
    // error starts at the largest double.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Stop: BL:1 M:15000 BH:30000 Desired:100 Achieved:")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" Prev Error:1.79769313486232E308")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Start: BL:1 M:15000 BH:30000")));
    // The final midpoint 268 is the same number that appears in the stepwise command for 100.
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Final: M:268 Desired:100 Achieved:100.04")));

    const TPumpSpeedDetails fast = Details(1000);
    // A request above the breakpoint searches the speed range instead, so its trace names the
    // bounds 5 and 1000.
    EXPECT_TRUE(fast.Feedback.contains(QStringLiteral("\r\nBL:5 EL:")));
    EXPECT_TRUE(fast.Feedback.contains(QStringLiteral(" * BH:1000 EH:")));
}

} // namespace
