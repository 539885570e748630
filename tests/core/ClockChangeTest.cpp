// Runs across a change of the local clock (summer time ending or starting, or the operator
// setting the clock): programs, data rows and data log saves go on as if nothing happened,
// and only the time stamps the operator reads follow the local clock.

#include "CoreFixture.h"

#include <gtest/gtest.h>

namespace {
// Steps at minute 0, 30 and 70: a program that skipped an hour would be at its last step.
const QString kProgram = QStringLiteral("0 10 Step\r\n30 20 Step\r\n70 40 Step");
} // namespace

class ClockChange : public TCoreFixture {
protected:
    void SetUp() override {
        Start();
        fX = AttachIdleMFCThread(QStringLiteral("COMX"));
        Row(QStringLiteral("COMX")).SegmentProgram = kProgram;
        AddPump(QStringLiteral("PUMP"));
        fPump = AttachIdlePumpThread(QStringLiteral("PUMP"));
        Row(QStringLiteral("PUMP")).SegmentProgram = kProgram;
        View.Select({QStringLiteral("COMX"), QStringLiteral("PUMP")});
        Core.ButtonSegmentProgramStartClick();
    }
    // One tick a second, the controller delivering a frame before each. Counts the ticks in
    // which the controller was handed a setpoint.
    int RunMinutes(int minutes) {
        int handedOver = 0;
        for (int second = 0; second < minutes * 60; ++second) {
            Clock.AdvanceSeconds(1);
            Frame(fX, 32000);
            fX->GUIOut.DeviceStatus.Setpoint_pct = -1;
            Core.TimerEngineTimer();
            if (fX->GUIOut.DeviceStatus.Setpoint_pct >= 0)
                ++handedOver;
        }
        return handedOver;
    }
    qsizetype DataRows() const {
        qsizetype rows = 0;
        for (const QString& line : Core.MemoData().Lines())
            rows += line.startsWith(QLatin1Char('-')) ? 0 : 1;
        return rows;
    }
    QStringList AutoFiles() const { return LogFiles().filter(QStringLiteral(" log auto")); }

    TMFCThread* fX = nullptr;
    TPSD4Thread* fPump = nullptr;
};

TEST_F(ClockChange, ClocksGoingBackAnHourStopNothing) {
    RunMinutes(10);
    const qsizetype rowsBefore = DataRows();
    EXPECT_GT(rowsBefore, 100);

    Clock.ChangeLocalClockHours(-1); // 14:15 becomes 13:15
    EXPECT_EQ(RunMinutes(10), 600);

    // A row every 4 s (the first tick more than 3 s after the last), as before the change.
    EXPECT_NEAR(double(DataRows() - rowsBefore), 150, 2);
    EXPECT_TRUE(Core.MemoData().Lines().last().startsWith(QStringLiteral(" 2024-07-31 13:2")))
        << qPrintable(Core.MemoData().Lines().last());
    EXPECT_NEAR(Row(QStringLiteral("COMX")).Elapsed_min(), 20, 1e-6);
    // The minute saves went on: the periodic file carries the local minute and the whole table.
    const QStringList autoFiles = AutoFiles();
    ASSERT_EQ(autoFiles.size(), 1);
    EXPECT_TRUE(autoFiles.first().startsWith(QStringLiteral("2024-07-31 13_2")))
        << qPrintable(autoFiles.first());
    EXPECT_GE(LogFile(autoFiles.first()).count("\r\n"), Core.MemoData().LineCount() - 15);
    EXPECT_TRUE(View.LogStartingWith(QStringLiteral("Saving the data log failed")).isEmpty());
}

TEST_F(ClockChange, ClocksGoingForwardAnHourSkipNoProgramTime) {
    RunMinutes(10);
    Clock.ChangeLocalClockHours(1);
    RunMinutes(10);
    // 20 minutes into the program, not 80: the controller and the pump still hold step one.
    EXPECT_NEAR(Row(QStringLiteral("COMX")).Elapsed_min(), 20, 1e-6);
    Frame(fX, 32000);
    Core.TimerEngineTimer();
    EXPECT_DOUBLE_EQ(fX->GUIOut.DeviceStatus.Setpoint_pct, 10);
    EXPECT_DOUBLE_EQ(fPump->GUIOut.Setpoint, 0.1);
    ASSERT_FALSE(View.FlowPoints.isEmpty());
    EXPECT_NEAR(View.FlowPoints.last().X, 20, 1e-6);
    EXPECT_TRUE(Core.MemoData().Lines().last().startsWith(QStringLiteral(" 2024-07-31 15:2")));
}
