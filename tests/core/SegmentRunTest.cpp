#include "CoreFixture.h"
#include "common/EmulatorProcess.h"
#include "common/WaitUntil.h"
#include "core/DataTableFormat.h"
#include "devices/psd4/PumpSpeed.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
TPumpSpeedDetails PumpSpeed(double fraction) {
    TPumpSpeedDetails speed;
    speed.Init();
    speed.SyringeVolume_µl = 12.5;
    speed.DesiredDispense_µgpm = 312.5 * fraction * 1000.0;
    CalcPumpSpeed(speed);
    return speed;
}
QString PumpCommand(double fraction) {
    return PumpSpeed(fraction).Command;
}
} // namespace

// Two simulated controllers and an emulated pump run their programs from one Start to the Stop;
// the engine is ticked at chosen moments of a ten-minute run.
class SegmentRun : public TCoreFixture {};

TEST_F(SegmentRun, SegmentProgramsRunOnSimulatedControllersAndAnEmulatedPump) {
    Start();
    TEmulatorProcess emulator;
    ASSERT_TRUE(emulator.Start({"--pump", "pump"})) << qPrintable(emulator.ErrorString());
    const QString pumpPort = emulator.Port(QStringLiteral("pump"));
    AddPump(pumpPort);
    Row(pumpPort).SegmentProgram = QStringLiteral("1 10 Step\r\n2 20 Step");
    Row(QStringLiteral("COMX")).SegmentProgram =
        QStringLiteral("1 100 Ramp\r\n2 100 Step\r\n2.5 30 Ramp\r\n3 50 Step\r\n4 0 Ramp");
    for (const QString& port : {QStringLiteral("COMX"), QStringLiteral("COMY"), pumpPort}) {
        ASSERT_TRUE(Core.ApplyConfiguration(port));
    }
    TMFCThread* x = Row(QStringLiteral("COMX")).ThreadMFC;
    TMFCThread* y = Row(QStringLiteral("COMY")).ThreadMFC;
    TPSD4Thread* pump = Row(pumpPort).ThreadPump;

    View.Select({QStringLiteral("COMX"), QStringLiteral("COMY"), pumpPort});
    const TDateTime start = Now();
    Core.ButtonSegmentProgramStartClick();

    const struct {
        double Minutes;
        double X, Y, Pump; // setpoints handed over: percent, percent, fraction
    } moments[] = {{0.5, 50, 100.0 / 3, 0},
                   {1.5, 100, 100, 0.1},
                   {2.25, 65, 100, 0.2},
                   {3.5, 25, 30, 0.2},
                   {10, 0, 0, 0.2}};
    for (const auto& m : moments) {
        SCOPED_TRACE(m.Minutes);
        Clock.Set(start + m.Minutes / MinutesPerDay);
        // The next frames of both controllers carry the new time.
        ASSERT_TRUE(WaitUntil(
            [&] {
                return x->GUIIn.DeviceStatus.DataTime >= MonotonicNow() &&
                       y->GUIIn.DeviceStatus.DataTime >= MonotonicNow();
            },
            5000));
        const qsizetype lines = Core.MemoData().LineCount();
        Core.TimerEngineTimer();

        EXPECT_NEAR(x->GUIOut.DeviceStatus.Setpoint_pct, m.X, 1e-4);
        EXPECT_NEAR(y->GUIOut.DeviceStatus.Setpoint_pct, m.Y, 1e-4);
        EXPECT_DOUBLE_EQ(pump->GUIOut.Setpoint, m.Pump);
        EXPECT_EQ(pump->GUIOut.Command, PumpCommand(m.Pump));

        // One data line per moment: every device contributed; headers only before the first.
        ASSERT_EQ(Core.MemoData().LineCount(), lines + (lines == 0 ? 5 : 1));
        const QString row = Core.MemoData().Lines().last();
        EXPECT_TRUE(row.startsWith(DataRowPrefix(Now())));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^ [-0-9: ]{19} \\|( +[0-9]+\\.[0-9]+ \\|){3} $"))
                        .match(row)
                        .hasMatch())
            << qPrintable(row);
        if (m.Minutes == 3.5) { // the 20 % command was applied by then: its achieved rate
            const TPumpSpeedDetails speed = PumpSpeed(0.2);
            EXPECT_TRUE(row.endsWith(DataRowCell(speed.AchievedDispense_µgpm / 1000.0 / speed.FluidDensity)))
                << qPrintable(row);
        }

        // The pump thread sends a command only when it changes: wait for it before moving on.
        ASSERT_TRUE(WaitUntil(
            [&] {
                return emulator.Received(QStringLiteral("pump")).contains("/1" + PumpCommand(m.Pump) + "\r");
            },
            5000))
            << qPrintable(PumpCommand(m.Pump));
        ASSERT_TRUE(WaitUntil([&] { return pump->GUIIn.Setpoint == m.Pump; }, 5000));
    }

    // Each new command reached the pump once, right after a "TR" that ended the previous one.
    QStringList frames = emulator.Received(QStringLiteral("pump"));
    frames.removeAll(QStringLiteral("/1Q\r"));
    QStringList commands;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QString& frame = frames[i];
        if (frame == QLatin1String("/1TR\r") || frame == QLatin1String("/1\r") ||
            frame == QLatin1String("/1?22\r") || frame == QLatin1String("/1ZN1R\r"))
            continue;
        commands.append(frame);
        EXPECT_EQ(frames.value(i - 1), QStringLiteral("/1TR\r")) << qPrintable(frame);
    }
    EXPECT_EQ(commands, (QStringList{"/1" + PumpCommand(0.1) + "\r", "/1" + PumpCommand(0.2) + "\r"}));

    // The data log: nothing at Start (14:05:00, no row yet), then whenever a minute has passed
    // since the last save, each minute file superseding the one before.
    EXPECT_EQ(LogFiles(), QStringList{"2024-07-31 14_15 log auto.txt"});
    EXPECT_EQ(LogFile(QStringLiteral("2024-07-31 14_15 log auto.txt")), Core.MemoData().FileText());

    // Stop: the controllers get 0, the pump "TR".
    emulator.ClearTranscript();
    Core.ButtonSegmentProgramStopClick();
    EXPECT_EQ(x->GUIOut.DeviceStatus.Setpoint_pct, 0);
    EXPECT_EQ(y->GUIOut.DeviceStatus.Setpoint_pct, 0);
    EXPECT_TRUE(
        WaitUntil([&] { return emulator.Received(QStringLiteral("pump")).contains("/1TR\r"); }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return x->ThreadIn.DeviceStatus.Setpoint_pct == 0; }, 5000));
    EXPECT_TRUE(LogFiles().contains(QStringLiteral("2024-07-31 14_15 log StopSegmentsClick.txt")));

    Core.FormClose();
    EXPECT_TRUE(emulator.Received(QStringLiteral("pump")).contains("/1T\r"));
    EXPECT_EQ(View.LogStartingWith(QStringLiteral("Device did not confirm its stop: ")).size(), 0);
}
