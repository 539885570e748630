#include "core/DeviceWatch.h"

#include "CoreFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// One sample of a flow check: seconds after the start, setpoint and flow in %, and what the
// check answers.
struct TSample {
    double At_s;
    double Setpoint;
    double Flow;
    TFlowCheck::TChange Expected;
};

void ExpectSamples(const std::vector<TSample>& samples, double tolerance = 2, double hold = 30) {
    TFlowCheck check;
    const TMonotonicTime start = 1.0;
    for (const TSample& s : samples)
        EXPECT_EQ(check.Sample(start + s.At_s / SecondsPerDay, s.Setpoint, s.Flow, tolerance, hold),
                  s.Expected)
            << "at " << s.At_s << " s";
}

} // namespace

TEST(FlowCheck, OffForLongerThanTheHoldAndBack) {
    using enum TFlowCheck::TChange;
    // Within the tolerance nothing is said; off for the hold, once; back, once.
    ExpectSamples({{0, 50, 49, fcSame},
                   {10, 50, 51.9, fcSame},
                   {20, 50, 0, fcSame},
                   {49, 50, 0, fcSame},
                   {50, 50, 0, fcOff},
                   {60, 50, 0, fcSame},
                   {61, 50, 48.5, fcBack},
                   {62, 50, 48.5, fcSame}});
}

TEST(FlowCheck, AStepRestartsTheHoldARampDoesNot) {
    using enum TFlowCheck::TChange;
    // A step while off: the gas gets the hold again to follow.
    ExpectSamples({{0, 50, 0, fcSame}, {20, 80, 0, fcSame}, {45, 80, 0, fcSame}, {50, 80, 0, fcOff}});
    // A ramp of 0.5 % a second that delivers nothing is found after the hold.
    std::vector<TSample> ramp;
    for (int s = 0; s <= 40; ++s)
        ramp.push_back({double(s), 10 + 0.5 * s, 0, s == 30 ? fcOff : fcSame});
    ExpectSamples(ramp);
}

TEST(FlowCheck, ZeroTurnsItOffAndNoFlowIsOff) {
    using enum TFlowCheck::TChange;
    ExpectSamples({{0, 50, 0, fcSame}, {100, 50, 0, fcSame}}, 0, 30);
    ExpectSamples({{0, 50, 0, fcSame}, {100, 50, 0, fcSame}}, 2, 0);
    ExpectSamples({{0, 50, NAN, fcSame}, {31, 50, NAN, fcOff}});
}

class DeviceWatch : public TCoreFixture {
protected:
    void SetUp() override {
        Start();
        X = AttachIdleMFCThread(QStringLiteral("COMX"));
        TDeviceInfo& row = Row(QStringLiteral("COMX"));
        row.DevType = dtMFCA; // a real controller: its flow is measured
        row.FluidID = 8;
        row.NameRole = QStringLiteral("Carrier");
        View.DeviceListAddRow(QStringLiteral("COMX"), {"Ready", "", "", ""});
        row.Setpoint_gui = 50;
        View.Select({QStringLiteral("COMX")});
        Core.ButtonApplyFlowClick();
    }
    // A second with a fresh frame of the given flow in % of full scale.
    void Second(double flow_pct) {
        Clock.AdvanceSeconds(1);
        Frame(X, flow_pct * 640, 1.0);
        Core.TimerEngineTimer();
    }
    QString StateCell() const { return View.Row(QStringLiteral("COMX"))->Cells[dlcState]; }
    QStringList Reports() const { return View.LogStartingWith(QStringLiteral("Carrier on COMX: ")); }

    TMFCThread* X = nullptr;
};

TEST_F(DeviceWatch, AFlowThatStaysOffItsSetpointIsReportedOnceAndItsReturnToo) {
    for (int s = 0; s < 10; ++s)
        Second(50);
    for (int s = 0; s < 30; ++s)
        Second(0);
    EXPECT_TRUE(Reports().isEmpty()) << "within the hold";
    Second(0);
    ASSERT_EQ(Reports().size(), 1) << View.Log.join('\n').toStdString();
    EXPECT_EQ(Reports().last(),
              QStringLiteral("Carrier on COMX: flow off setpoint: setpoint 50 %, flow 0 % for "
                             "30 s (tolerance 2 % of full scale)"));
    EXPECT_EQ(StateCell(), QStringLiteral("Flow off setpoint"));
    for (int s = 0; s < 5; ++s)
        Second(0);
    EXPECT_EQ(Reports().size(), 1);

    Second(49.5);
    ASSERT_EQ(Reports().size(), 2);
    EXPECT_EQ(
        Reports().last(),
        QStringLiteral("Carrier on COMX: flow back at setpoint: setpoint 50 %, flow 49.5 % after 36 s off"));
    EXPECT_EQ(StateCell(), QStringLiteral("Direct"));
}

TEST_F(DeviceWatch, ASilentControllerBreaksItsLineOnceUntilDataComeBack) {
    Second(50);
    X->GUIIn.CommState = csNoReply;
    for (int s = 0; s < 3; ++s) {
        Clock.AdvanceSeconds(1);
        Core.TimerEngineTimer();
    }
    X->GUIIn.CommState = csAnswering;
    Second(50);
    ASSERT_EQ(View.FlowPoints.size(), 4); // the clear of Apply, a point, one gap, a point
    EXPECT_TRUE(View.FlowPoints[0].Clear);
    EXPECT_EQ(View.FlowPoints[1].Y, 50);
    EXPECT_TRUE(std::isnan(View.FlowPoints[2].Y));
    EXPECT_NEAR(View.FlowPoints[2].X, 2.0 / 60, 1e-9);
    EXPECT_EQ(View.FlowPoints[3].Y, 50);
}
