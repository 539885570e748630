/*
 * Tests of the core's segment Start, Stop and flow Apply buttons, run against a fixture with a
 * fake view, a settable clock and a message recorder. Each test attaches idle worker threads to
 * the rows it wants configured, selects rows in the view and clicks a core button. It then checks
 * the log lines, each device's control mode, setpoint and flow start time, the flow graph points
 * and any messages. SetUp adds a pump row "PUMP" and lists it in the view, so it can be selected
 * together with COMX and COMY.
 */
#include "CoreFixture.h"

#include <gtest/gtest.h>

class RunControl : public TCoreFixture {
protected:
    void SetUp() override {
        Start();
        AddPump(QStringLiteral("PUMP"));
        View.DeviceListAddRow(QStringLiteral("PUMP"), {"Unknown", "Rusko", "Pump", "Humidifier"});
    }
};

TEST_F(RunControl, StartActsOnSelectedConfiguredDevicesOnly) {
    // Only COMX and PUMP get threads, so COMY stays unconfigured although it is selected; Start
    // must skip it and leave its mode as it was.
    AttachIdleMFCThread(QStringLiteral("COMX"));
    AttachIdlePumpThread(QStringLiteral("PUMP"));
    Row(QStringLiteral("COMX")).ControlMode = dcmDirect; // running under direct control
    // The start time is one second old and the clock then moves five more seconds. Start must
    // reset it to the current time, so the elapsed minutes come out 0 and not about 0.1.
    Row(QStringLiteral("COMX")).FlowStartTime = MonotonicNow() - 1.0;
    Clock.AdvanceSeconds(5);
    View.Select({QStringLiteral("COMX"), QStringLiteral("COMY"), QStringLiteral("PUMP")});

    Core.ButtonSegmentProgramStartClick();

    EXPECT_EQ(
        View.LogStartingWith(QStringLiteral("Start segment program for ")),
        (QStringList{"Start segment program for Virtual Demo", "Start segment program for Humidifier"}));
    EXPECT_EQ(Device(QStringLiteral("COMX")).ControlMode, dcmSegment);
    EXPECT_DOUBLE_EQ(Device(QStringLiteral("COMX")).FlowStartTime, MonotonicNow());
    EXPECT_NEAR(Device(QStringLiteral("COMX")).Elapsed_min(), 0, 1e-9);
    EXPECT_EQ(Device(QStringLiteral("COMY")).ControlMode, dcmDirect); // unconfigured: left alone
    EXPECT_EQ(Device(QStringLiteral("PUMP")).ControlMode, dcmSegment);
    // Each started device's flow graph restarts empty.
    ASSERT_EQ(View.FlowPoints.size(), 2);
    // COMX, selected first, gets the first point, and that point clears its line.
    EXPECT_TRUE(View.FlowPoints[0].Clear);
    EXPECT_EQ(View.FlowPoints[0].Port, QStringLiteral("COMX"));
    EXPECT_EQ(View.Shown.size(), 2);
    EXPECT_EQ(View.Shown.first().ControlMode, dcmSegment);
    EXPECT_TRUE(LogFiles().isEmpty()); // nothing measured yet: no empty data log
    EXPECT_TRUE(Messages.Messages().isEmpty());
}

TEST_F(RunControl, StopZeroesControllersAndStopsThePump) {
    // Both threads are kept so the test can read what the core hands them in GUIOut and set what
    // they report back in GUIIn.
    TMFCThread* x = AttachIdleMFCThread(QStringLiteral("COMX"));
    TPSD4Thread* pump = AttachIdlePumpThread(QStringLiteral("PUMP"));
    View.Select({QStringLiteral("COMX"), QStringLiteral("PUMP")});
    Core.ButtonSegmentProgramStartClick();
    // One engine tick after Start must already give the pump a command, so the "TR" checked later
    // is a change made by Stop.
    Core.TimerEngineTimer();
    ASSERT_FALSE(pump->GUIOut.Command.isEmpty());
    // The controller and pump setpoints are set nonzero, so Stop is seen to zero them rather than
    // simply find them at 0.
    x->GUIOut.DeviceStatus.Setpoint_pct = 55;
    pump->GUIIn.Setpoint = 0.3;

    Clock.AdvanceSeconds(10);
    Core.ButtonSegmentProgramStopClick();
    EXPECT_EQ(View.LogStartingWith(QStringLiteral("Stop device ")),
              (QStringList{"Stop device Virtual Demo", "Stop device Humidifier"}));
    EXPECT_EQ(x->GUIOut.DeviceStatus.Setpoint_pct, 0);
    EXPECT_EQ(pump->GUIOut.Command, QStringLiteral("TR"));
    EXPECT_EQ(pump->GUIOut.Setpoint, 0);
    for (const QString port : {"COMX", "PUMP"}) {
        EXPECT_EQ(Device(port).ControlMode, dcmIdle);
        EXPECT_EQ(Device(port).Setpoint_pct, 0);
    }

    // Idle: the graph keeps its points and takes no new ones; "TR" stays in force.
    const qsizetype points = View.FlowPoints.size();
    // Three more seconds pass, each with a frame from x and a tick. An idle device gets no graph
    // points and no new command.
    for (int i = 0; i < 3; ++i) {
        Clock.AdvanceSeconds(1);
        Frame(x, 100);
        Core.TimerEngineTimer();
    }
    EXPECT_EQ(View.FlowPoints.size(), points);
    EXPECT_EQ(pump->GUIOut.Command, QStringLiteral("TR"));
    EXPECT_EQ(x->GUIOut.DeviceStatus.Setpoint_pct, 0);
    // Start and Stop came before the first row: only the rows after them were saved.
    EXPECT_EQ(LogFiles(), QStringList{QStringLiteral("2024-07-31 14_05 log auto.txt")});
}

TEST_F(RunControl, ApplyUsesEachDevicesOwnDesiredSetpoint) {
    AttachIdleMFCThread(QStringLiteral("COMX"));
    AttachIdleMFCThread(QStringLiteral("COMY"));
    Row(QStringLiteral("COMX")).Setpoint_gui = 20;
    Row(QStringLiteral("COMY")).Setpoint_gui = 70;
    // With the list cleared and only COMX listed again as "Ready", its state cell can be seen
    // turning "Direct". COMY is applied through the selection alone.
    View.DeviceListClear();
    View.DeviceListAddRow(QStringLiteral("COMX"), {"Ready", "", "", ""});
    View.Select({QStringLiteral("COMX"), QStringLiteral("COMY")});

    Core.ButtonApplyFlowClick();
    EXPECT_EQ(View.LogStartingWith(QStringLiteral("Set device:")),
              (QStringList{"Set device:Virtual Demo to flow:20 %", "Set device:Virtual Demo to flow:70 %"}));
    EXPECT_EQ(View.Log.last(), QStringLiteral("Device:Virtual Demo flow(gui):70 %"));
    EXPECT_EQ(Device(QStringLiteral("COMX")).Setpoint_pct, 20);
    EXPECT_EQ(Device(QStringLiteral("COMY")).Setpoint_pct, 70);
    EXPECT_EQ(Device(QStringLiteral("COMY")).ControlMode, dcmDirect);
    EXPECT_EQ(View.Row(QStringLiteral("COMX"))->Cells[dlcState], QStringLiteral("Direct"));

    // The new time origin starts each device's line anew.
    ASSERT_EQ(View.FlowPoints.size(), 2);
    EXPECT_TRUE(View.FlowPoints[0].Clear && View.FlowPoints[1].Clear);

    // A second Apply keeps the start time, so the graph goes on.
    const TMonotonicTime started = Device(QStringLiteral("COMX")).FlowStartTime;
    Clock.AdvanceSeconds(30);
    Core.ButtonApplyFlowClick();
    EXPECT_DOUBLE_EQ(Device(QStringLiteral("COMX")).FlowStartTime, started);
    EXPECT_EQ(View.FlowPoints.size(), 2);
    EXPECT_TRUE(Messages.Messages().isEmpty());
}

TEST_F(RunControl, ApplyRefusesUnconfiguredDevicesOneByOne) {
    Row(QStringLiteral("COMX")).Setpoint_gui = 20;
    // COMX and COMY have no threads, so each gets its own refusal. NOPE is not in the table and
    // gets none, giving two messages for three selected ports.
    View.Select({QStringLiteral("COMX"), QStringLiteral("COMY"), QStringLiteral("NOPE")});
    Core.ButtonApplyFlowClick();
    EXPECT_EQ(Messages.Messages(), (QStringList{"Cannot apply to unconfigured device: Virtual Demo",
                                                "Cannot apply to unconfigured device: Virtual Demo"}));
    EXPECT_EQ(Device(QStringLiteral("COMX")).Setpoint_pct, 0);
    EXPECT_EQ(View.Log.last(), QStringLiteral("Device:Virtual Demo flow(gui):0 %"));

    View.Select({});
    Core.ButtonApplyFlowClick();
    // An empty selection still logs the closing line, with an empty name and 0.
    EXPECT_EQ(View.Log.last(), QStringLiteral("Device: flow(gui):0 %"));
}
