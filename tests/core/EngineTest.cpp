#include "CoreFixture.h"
#include "common/WaitUntil.h"
#include "core/DataTableFormat.h"
#include "devices/psd4/PumpSpeed.h"
#include "segments/TextUtils.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

namespace {
const QString kProgramA = QStringLiteral("1 100 Ramp\r\n2 100 Step\r\n2.5 30 Ramp\r\n3 50 Step\r\n4 0 Ramp");
}

class Engine : public TCoreFixture {
protected:
    void SetUp() override { Start(); }
    // Starts the segment programs of the given ports, as the button does.
    void StartPrograms(const QStringList& ports) {
        View.Select(ports);
        Core.ButtonSegmentProgramStartClick();
    }
    QStringList DataRows() const {
        QStringList rows;
        for (const QString& line : Core.MemoData().Lines()) {
            if (!line.startsWith(QLatin1Char('-')))
                rows.append(line);
        }
        return rows;
    }
};

TEST_F(Engine, SegmentProgramSetpointReachesTheThreadOnFreshFrames) {
    TMFCThread* x = AttachIdleMFCThread(QStringLiteral("COMX"));
    Row(QStringLiteral("COMX")).SegmentProgram = kProgramA;
    Row(QStringLiteral("COMX")).FluidID = 8;
    StartPrograms({QStringLiteral("COMX")});

    const struct {
        double Minutes;
        double Setpoint;
    } times[] = {{0.5, 50}, {2.0, 100}, {2.25, 65}, {3.5, 25}, {10, 0}};
    double elapsed = 0;
    for (const auto& t : times) {
        Clock.AdvanceMinutes(t.Minutes - elapsed);
        elapsed = t.Minutes;
        Frame(x, 32000);
        Core.TimerEngineTimer();
        EXPECT_NEAR(x->GUIOut.DeviceStatus.Setpoint_pct, t.Setpoint, 1e-4) << "at " << t.Minutes << " min";
        EXPECT_EQ(x->GUIOut.DeviceStatus.GasID, 8);
    }
    ASSERT_FALSE(View.FlowPoints.isEmpty());
    EXPECT_NEAR(View.FlowPoints.last().X, 10, 1e-6);
    EXPECT_DOUBLE_EQ(View.FlowPoints.last().Y, 50);
}

TEST_F(Engine, WithoutAFreshFrameNothingIsHandedOver) {
    TMFCThread* x = AttachIdleMFCThread(QStringLiteral("COMX"));
    Row(QStringLiteral("COMX")).ControlMode = dcmDirect;
    Row(QStringLiteral("COMX")).Setpoint_pct = 40;
    Row(QStringLiteral("COMX")).FluidID = 3;
    x->GUIOut.DeviceStatus.Setpoint_pct = 7;

    for (int i = 0; i < 5; ++i) {
        Clock.AdvanceSeconds(1);
        Core.TimerEngineTimer(); // not polled yet: frame time 0
    }
    EXPECT_EQ(x->GUIOut.DeviceStatus.GasID, 3); // the gas goes over on every tick
    EXPECT_EQ(x->GUIOut.DeviceStatus.Setpoint_pct, 7);
    EXPECT_TRUE(View.FlowPoints.isEmpty());
    EXPECT_EQ(Core.MemoData().LineCount(), 0);

    // The same frame is consumed once; a stopped thread is skipped.
    Frame(x, 0);
    Core.TimerEngineTimer();
    EXPECT_EQ(x->GUIOut.DeviceStatus.Setpoint_pct, 40);
    x->GUIOut.DeviceStatus.Setpoint_pct = 7;
    Clock.AdvanceSeconds(1);
    Core.TimerEngineTimer();
    EXPECT_EQ(x->GUIOut.DeviceStatus.Setpoint_pct, 7);
    Frame(x, 0);
    x->GUIIn.IsTerminated = true;
    Core.TimerEngineTimer();
    EXPECT_EQ(x->GUIOut.DeviceStatus.Setpoint_pct, 7);
}

TEST_F(Engine, AnIdleControllerContributesButIsNotDriven) {
    TMFCThread* x = AttachIdleMFCThread(QStringLiteral("COMX"));
    ShowGrams(QStringLiteral("COMX"));
    x->GUIOut.DeviceStatus.Setpoint_pct = 12;
    Frame(x, 16000, 2.0);
    Core.TimerEngineTimer();
    EXPECT_EQ(x->GUIOut.DeviceStatus.Setpoint_pct, 12);
    EXPECT_TRUE(View.FlowPoints.isEmpty());
    ASSERT_EQ(DataRows().size(), 1);
    EXPECT_EQ(DataRows().first(), QStringLiteral(" 2024-07-31 14:05:00 |             0.5 | "));
    EXPECT_DOUBLE_EQ(Row(QStringLiteral("COMX")).LastHandled, x->GUIIn.DeviceStatus.DataTime);
}

TEST_F(Engine, DataRowsWaitForEveryDeviceAndComeInHeaderBlocks) {
    TMFCThread* x = AttachIdleMFCThread(QStringLiteral("COMX"));
    TMFCThread* y = AttachIdleMFCThread(QStringLiteral("COMY"));
    ShowGrams(QStringLiteral("COMX"));
    ShowGrams(QStringLiteral("COMY"));

    // The run's first row waits until both have answered; the next tick tries again.
    Frame(x, 64000);
    Core.TimerEngineTimer();
    EXPECT_EQ(Core.MemoData().LineCount(), 0);
    Clock.AdvanceSeconds(1);
    Frame(x, 32000);
    Frame(y, 6400, 10.0);
    Core.TimerEngineTimer();
    ASSERT_EQ(Core.MemoData().LineCount(), 5);
    const QStringList& lines = Core.MemoData().Lines();
    EXPECT_EQ(lines[0], QStringLiteral("---------------------+-----------------+-----------------+-"));
    EXPECT_EQ(lines[1], QStringLiteral("-                    |            COMX |            COMY | "));
    EXPECT_EQ(lines[2], QStringLiteral("-                    |             MFC |             MFC | "));
    EXPECT_EQ(lines[3], QStringLiteral("-               Time |           g/min |           g/min | "));
    EXPECT_EQ(lines[4], QStringLiteral(" 2024-07-31 14:05:01 |             0.5 |             1.0 | "));
    for (const QString& line : lines)
        EXPECT_EQ(line.size(), 59);
    EXPECT_EQ(View.DataLines, lines);
    EXPECT_EQ(View.DataScrolls, 1);

    // Frames every 0.6 s, ticks every second: a line about every 3 to 4 s.
    QList<double> rowSeconds;
    qsizetype rowsSoFar = DataRows().size();
    for (int tick = 1; tick <= 200; ++tick) {
        Clock.AdvanceSeconds(1);
        Frame(x, 640);
        Frame(y, 640);
        Core.TimerEngineTimer();
        if (DataRows().size() > rowsSoFar) {
            rowsSoFar = DataRows().size();
            rowSeconds.append(tick);
        }
    }
    for (int i = 1; i < rowSeconds.size(); ++i)
        EXPECT_GE(rowSeconds[i] - rowSeconds[i - 1], 3);
    EXPECT_GE(rowSeconds.size(), 45);
    // A new header block whenever a row would start at a multiple of 30 lines.
    for (qsizetype i = 0; i < Core.MemoData().LineCount(); ++i)
        EXPECT_EQ(Core.MemoData().Line(i).startsWith(QLatin1Char('-')), i % 30 < 4) << "line " << i;
}

// Once the run has begun, one device without data leaves its cell and CSV field empty and
// never holds the other's rows back; a device that never answers holds the first row back
// only for a while.
TEST_F(Engine, ADeviceWithoutDataLeavesItsCellEmptyAndTheRowsGoOn) {
    TMFCThread* x = AttachIdleMFCThread(QStringLiteral("COMX"));
    TMFCThread* y = AttachIdleMFCThread(QStringLiteral("COMY"));
    ShowGrams(QStringLiteral("COMX"));
    ShowGrams(QStringLiteral("COMY"));
    const QString empty = QString(15, QLatin1Char(' ')) + QStringLiteral(" | ");

    // COMY never answers: COMX's rows start once the first row has waited 10 s.
    int firstRowTick = -1;
    for (int tick = 0; tick <= 12 && firstRowTick < 0; ++tick) {
        Frame(x, 32000);
        Core.TimerEngineTimer();
        if (!DataRows().isEmpty())
            firstRowTick = tick;
        Clock.AdvanceSeconds(1);
    }
    EXPECT_GE(firstRowTick, 10);
    EXPECT_LE(firstRowTick, 11);
    ASSERT_EQ(DataRows().size(), 1);
    EXPECT_EQ(DataRows().last().mid(23), QStringLiteral("            0.5 | ") + empty);

    // Both answer, then COMX falls silent: COMY's rows keep their spacing, COMX's cell is empty.
    QStringList rows;
    for (int tick = 0; tick < 30; ++tick) {
        Clock.AdvanceSeconds(1);
        if (tick < 10)
            Frame(x, 32000);
        Frame(y, 6400, 10.0);
        const qsizetype before = DataRows().size();
        Core.TimerEngineTimer();
        if (DataRows().size() > before)
            rows.append(DataRows().last().mid(23));
    }
    EXPECT_EQ(rows.size(), 7) << "a row every 4 ticks: the interval is over 3 s";
    EXPECT_EQ(rows.first(), QStringLiteral("            0.5 |             1.0 | "));
    EXPECT_EQ(rows.last(), empty + QStringLiteral("            1.0 | "));
    for (const QString& line : DataRows())
        EXPECT_EQ(line.size(), 59) << qPrintable(line);

    // The CSV file has the same rows, with an empty field where the cell is empty.
    const QStringList csv = QDir(Core.Folders().Logs()).entryList({QStringLiteral("*.csv")}, QDir::Files);
    ASSERT_EQ(csv.size(), 1);
    QFile file(QDir(Core.Folders().Logs()).filePath(csv.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> csvLines = file.readAll().split('\n');
    ASSERT_EQ(csvLines.size(), DataRows().size() + 2); // header, rows, nothing after the last line end
    EXPECT_TRUE(csvLines[1].endsWith(",0.5,\r")) << csvLines[1].constData();
    EXPECT_TRUE(csvLines[csvLines.size() - 2].endsWith(",,1\r")) << csvLines[csvLines.size() - 2].constData();

    // Nothing fresh from anyone: no row of empty cells.
    const qsizetype before = DataRows().size();
    for (int tick = 0; tick < 8; ++tick) {
        Clock.AdvanceSeconds(1);
        Core.TimerEngineTimer();
    }
    EXPECT_EQ(DataRows().size(), before);
}

TEST_F(Engine, HeaderAndCellsLineUpForAnyPortAndUnitName) {
    TMFCThread* x = AttachIdleMFCThread(QStringLiteral("COMX"));
    TMFCThread* y = AttachIdleMFCThread(QStringLiteral("COMY"));
    ShowGrams(QStringLiteral("COMX"));
    ShowGrams(QStringLiteral("COMY"));
    TDeviceInfo& second = Core.MutableDevicesLocal()[1];
    const struct {
        const char* Port;
        const char* Unit;
        int Width; // the second column's: its port and unit shown whole
    } cases[] = {
        {"COM3", "g/min", 15},
        {"/dev/ttyUSB0", "g/min", 15},
        {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K-if00-port0", "g/min", 58},
        {"ttyUSB1", "ml/min at 20 °C, 1.01325 bar", 28},
    };
    for (const auto& c : cases) {
        second.COMPort = QString::fromLatin1(c.Port);
        second.FlowUnitUser.Name = QString::fromUtf8(c.Unit);
        Clock.AdvanceSeconds(4);
        Frame(x, 32000);
        Frame(y, 6400, 10.0);
        Core.TimerEngineTimer();
        // Each case changes the header, so its row comes under a header block of its own.
        const QStringList& all = Core.MemoData().Lines();
        ASSERT_GE(all.size(), 5) << c.Port;
        const QStringList lines = all.mid(all.size() - 5);
        EXPECT_EQ(lines[1].left(41), QStringLiteral("-                    |            COMX | ")) << c.Port;
        EXPECT_EQ(lines[1].mid(41), PadLeft(QString::fromLatin1(c.Port), c.Width) + QStringLiteral(" | "));
        EXPECT_EQ(lines[3].mid(41), PadLeft(QString::fromUtf8(c.Unit), c.Width) + QStringLiteral(" | "));
        EXPECT_EQ(lines[4].mid(23), QStringLiteral("            0.5 | ") +
                                        PadLeft(QStringLiteral("1.0"), c.Width) + QStringLiteral(" | "))
            << c.Port;
        // Every line is as long as the rule and has its column separators in the same places.
        for (const QString& line : lines.mid(1)) {
            EXPECT_EQ(line.size(), lines[0].size()) << qPrintable(line);
            for (qsizetype i = 0; i < line.size(); ++i)
                EXPECT_EQ(line[i] == QLatin1Char('|'), lines[0][i] == QLatin1Char('+'))
                    << qPrintable(line) << " at " << i;
        }
    }
}

TEST_F(Engine, PumpFollowsTheProgramInHalfMinuteSlots) {
    AddPump(QStringLiteral("PUMP"));
    TPSD4Thread* pump = AttachIdlePumpThread(QStringLiteral("PUMP"));
    Row(QStringLiteral("PUMP")).SegmentProgram = QStringLiteral("0 50 Step");
    StartPrograms({QStringLiteral("PUMP")});

    Core.TimerEngineTimer();
    TPumpSpeedDetails expected;
    expected.Init();
    expected.SyringeVolume_µl = 12.5;
    expected.DesiredDispense_µgpm = 156250;
    CalcPumpSpeed(expected);
    EXPECT_EQ(pump->GUIOut.Command, expected.Command);
    EXPECT_DOUBLE_EQ(pump->GUIOut.Setpoint, 0.5);
    EXPECT_EQ(View.LogStartingWith(QStringLiteral("         Setpoint, % : ")).last(),
              QStringLiteral("         Setpoint, % : 50"));
    EXPECT_EQ(View.LogStartingWith(QStringLiteral(" Desired dispense, µg: ")).last(),
              QStringLiteral(" Desired dispense, µg: 156250"));

    // A ramp: the command only changes from one half-minute slot to the next.
    Row(QStringLiteral("PUMP")).SegmentProgram = QStringLiteral("10 100 Ramp");
    Clock.AdvanceSeconds(1.74 * 60);
    Core.TimerEngineTimer();
    EXPECT_EQ(View.LogStartingWith(QStringLiteral("       Floor time, m : ")).last(),
              QStringLiteral("       Floor time, m : 1.5"));
    EXPECT_EQ(View.LogStartingWith(QStringLiteral("Floor time+offset, m : ")).last(),
              QStringLiteral("Floor time+offset, m : 1.75"));
    EXPECT_DOUBLE_EQ(pump->GUIOut.Setpoint, 0.175);
    QStringList commands{pump->GUIOut.Command};
    for (int s = 0; s < 60; ++s) {
        Clock.AdvanceSeconds(1);
        Core.TimerEngineTimer();
        if (pump->GUIOut.Command != commands.last())
            commands.append(pump->GUIOut.Command);
    }
    EXPECT_EQ(commands.size(), 3); // slots 1.5, 2.0 and 2.5 minutes
    EXPECT_EQ(View.Log.last(), QStringLiteral("              Command: ") + pump->GUIOut.Command);
}

TEST_F(Engine, PumpCellIsItsAchievedFlowAndLinesFollowTheController) {
    AddPump(QStringLiteral("PUMP"));
    TMFCThread* x = AttachIdleMFCThread(QStringLiteral("COMX"));
    TPSD4Thread* pump = AttachIdlePumpThread(QStringLiteral("PUMP"));
    ShowGrams(QStringLiteral("COMX"));
    Row(QStringLiteral("PUMP")).ControlMode = dcmDirect;
    Row(QStringLiteral("PUMP")).Setpoint_pct = 50; // 156.25 µl/min wanted of a 12.5 µl syringe

    Core.TimerEngineTimer(); // the controller has no frame yet
    EXPECT_EQ(Core.MemoData().LineCount(), 0);
    EXPECT_DOUBLE_EQ(pump->GUIOut.Setpoint, 0.5);
    EXPECT_FALSE(pump->GUIOut.Command.isEmpty());
    // The syringe cannot dispense that much: the command's own rate travels with it.
    const double achieved = pump->GUIOut.Achieved_µlpm;
    EXPECT_GT(achieved, 90);
    EXPECT_LT(achieved, 110);

    pump->GUIIn.Setpoint = 0.5; // what the thread last applied
    pump->GUIIn.Achieved_µlpm = achieved;
    Frame(x, 64000, 0.25);
    Core.TimerEngineTimer();
    ASSERT_EQ(Core.MemoData().LineCount(), 5);
    EXPECT_EQ(Core.MemoData().Line(3),
              QStringLiteral("-               Time |           g/min |          µl/min | "));
    EXPECT_EQ(Core.MemoData().Line(4),
              QStringLiteral(" 2024-07-31 14:05:00 |            0.25 | ") + DataRowCell(achieved));
    ASSERT_FALSE(View.FlowPoints.isEmpty());
    EXPECT_EQ(View.FlowPoints.last().Port, QStringLiteral("PUMP"));
    EXPECT_DOUBLE_EQ(View.FlowPoints.last().Y, 50);

    // A pump that stopped answering leaves its cell empty, so no line shows its last rate, and
    // its line on the graph breaks.
    pump->GUIIn.CommState = csNoReply;
    Clock.AdvanceSeconds(4);
    Frame(x, 64000, 0.25);
    Core.TimerEngineTimer();
    ASSERT_EQ(Core.MemoData().LineCount(), 6);
    EXPECT_EQ(Core.MemoData().Line(5), QStringLiteral(" 2024-07-31 14:05:04 |            0.25 | ") +
                                           QString(15, QLatin1Char(' ')) + QStringLiteral(" | "));
    EXPECT_EQ(View.FlowPoints.last().Port, QStringLiteral("PUMP"));
    EXPECT_TRUE(std::isnan(View.FlowPoints.last().Y));
}

// Counts become a flow only with the controller's own full scale.
TEST_F(Engine, NoDataCellWithoutTheControllersFullScale) {
    TMFCThread* x = AttachIdleMFCThread(QStringLiteral("COMX"));
    ShowGrams(QStringLiteral("COMX"));
    Row(QStringLiteral("COMX")).FluidID = 8;
    Row(QStringLiteral("COMX")).DevType = dtMFCA;                // a real controller
    Row(QStringLiteral("COMX")).FlowUnitDevice.SetGasFlowMax(0); // as found: not known yet
    Frame(x, 32000, 0.0);
    Core.TimerEngineTimer();
    EXPECT_EQ(Core.MemoData().LineCount(), 0);
    View.Changed.clear();

    // 50 standard ml/min of N2 at 25 °C and 1.01325 bar.
    const double fullScale_gmin = 0.050 * 1.01325 / (0.08314462618153272 * 298.15) * 28.014;
    Clock.AdvanceSeconds(4);
    Frame(x, 32000, fullScale_gmin);
    Core.TimerEngineTimer();
    ASSERT_EQ(Core.MemoData().LineCount(), 5);
    EXPECT_EQ(Core.MemoData().Line(4),
              QStringLiteral(" 2024-07-31 14:05:04 | ") + DataRowCell(fullScale_gmin / 2));
    EXPECT_NEAR(Row(QStringLiteral("COMX")).FlowUnitDevice.pGasFlowMax, 50, 1e-6);
    EXPECT_EQ(View.LogStartingWith(QStringLiteral("Full scale of Virtual Demo on COMX: ")).size(), 1);
    // The views of the device are told in the same tick, once; a tick without news tells nothing.
    ASSERT_EQ(View.Changed.size(), 1);
    EXPECT_EQ(View.Changed[0].COMPort, QStringLiteral("COMX"));
    EXPECT_NEAR(View.Changed[0].FlowUnitDevice.pGasFlowMax, 50, 1e-6);
    Clock.AdvanceSeconds(1);
    Core.TimerEngineTimer();
    EXPECT_EQ(View.Changed.size(), 1);
}

TEST_F(Engine, TheTickSavesTheLogAndRefreshesTheSegmentTable) {
    TMFCThread* x = AttachIdleMFCThread(QStringLiteral("COMX"));
    Frame(x, 100);
    Core.TimerEngineTimer();
    EXPECT_EQ(LogFiles(), QStringList{QStringLiteral("2024-07-31 14_05 log auto.txt")});
    EXPECT_EQ(View.MemoSegmentsUpdates, 1);
    Clock.AdvanceSeconds(1);
    Core.TimerEngineTimer();
    EXPECT_EQ(View.MemoSegmentsUpdates, 2);
}

TEST_F(Engine, LedsBlinkWithoutHoldingTheTick) {
    TMFCThread* x = AttachIdleMFCThread(QStringLiteral("COMX"));
    QObject* led = Row(QStringLiteral("COMX")).Led;
    Frame(x, 100);
    Core.TimerEngineTimer();
    // Both lamps go on in the tick. The device lamp goes off by a timer, never inside the tick;
    // the general lamp goes off by a timer, or at the tick's end when the tick itself was slow.
    ASSERT_FALSE(View.GeneralLed.isEmpty());
    EXPECT_EQ(View.GeneralLed.first(), true);
    ASSERT_EQ(View.LedSwitches.size(), 1);
    EXPECT_EQ(View.LedSwitches.first(), qMakePair(led, true));
    EXPECT_TRUE(WaitUntil([&] { return View.GeneralLed.size() == 2 && View.LedSwitches.size() == 2; }, 2000));
    EXPECT_EQ(View.GeneralLed.last(), false);
    EXPECT_EQ(View.LedSwitches.last(), qMakePair(led, false));
}

TEST_F(Engine, AModalMessageInsideATickOpensNoSecondTick) {
    TMFCThread* x = AttachIdleMFCThread(QStringLiteral("COMX"));
    Row(QStringLiteral("COMX")).SegmentProgram = QStringLiteral("1 50 Step\r\nbad line");
    StartPrograms({QStringLiteral("COMX")});
    Clock.AdvanceMinutes(5);
    Frame(x, 100);

    // While the message is open the engine timer may fire again.
    int shown = 0;
    const TOperatorMessageHandler previous = SetOperatorMessageHandler([&](const QString& text) {
        EXPECT_EQ(text, QStringLiteral("Failed to read segment"));
        ++shown;
        Core.TimerEngineTimer();
    });
    Core.TimerEngineTimer();
    SetOperatorMessageHandler(previous);
    EXPECT_GE(shown, 1);
    EXPECT_EQ(View.MemoSegmentsUpdates, 1);
    EXPECT_EQ(View.GeneralLed.count(true), 1);
    // A line that does not read never becomes a negative setpoint.
    EXPECT_GE(x->GUIOut.DeviceStatus.Setpoint_pct, 0);
}
