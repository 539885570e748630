// Long instrument work (the tools, a pump's start, the search) talks to its instrument off the
// user-interface thread: running controllers keep being polled, ramped and logged meanwhile,
// progress reaches the view, and operator commands cannot start a second sequence.

#include "CoreFixture.h"
#include "common/EmulatorProcess.h"
#include "common/WaitUntil.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>

namespace {
const QString kBusy = QStringLiteral("Busy talking to an instrument: try again when it is done");

// The setpoints in counts that a controller was sent ("A12345\r"), in order.
QList<int> SetpointCounts(const QStringList& frames) {
    static const QRegularExpression setpoint(QStringLiteral("^A(\\d+)\\r$"));
    QList<int> counts;
    for (const QString& frame : frames) {
        const QRegularExpressionMatch match = setpoint.match(frame);
        if (match.hasMatch())
            counts.append(match.captured(1).toInt());
    }
    return counts;
}
} // namespace

class InstrumentWork : public TCoreFixture {
protected:
    void SetUp() override {
        Start();
        ASSERT_TRUE(Emulator.Start({"--mfc", "mfc", "--pump", "pump", "--pump", "pump2"}))
            << qPrintable(Emulator.ErrorString());
        Mfc = Emulator.Port("mfc");
        Pump = Emulator.Port("pump");
        TDeviceInfo mfc = Device(QStringLiteral("COMX"));
        mfc.COMPort = Mfc;
        mfc.DevType = dtMFCA;
        mfc.FluidID = 8; // N2
        mfc.SegmentProgram = QStringLiteral("0 0 Step\r\n1 100 Ramp");
        Core.MutableDevicesLocal().Append(mfc);
        AddPump(Pump);
        AddPump(Emulator.Port("pump2"));
    }

    // The controller ramps on its worker with the engine ticking in real time, until its first
    // data rows were written.
    void RunRamp() {
        ASSERT_TRUE(Core.ApplyConfiguration(Mfc));
        View.Select({Mfc});
        Core.ButtonSegmentProgramStartClick();
        Core.TimerEngine().start();
        ASSERT_TRUE(WaitUntil([&] { return Core.LastDataRowTime() > 0; }, 30000));
    }
    // The time stamps of the data rows (header lines begin otherwise), in seconds.
    QList<qint64> DataRowTimes() const {
        QList<qint64> times;
        for (const QString& line : Core.MemoData().Lines()) {
            const QDateTime time =
                QDateTime::fromString(line.mid(1, 19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            if (line.startsWith(QLatin1Char(' ')) && time.isValid())
                times.append(time.toSecsSinceEpoch());
        }
        return times;
    }
    qsizetype DataRows() const { return DataRowTimes().size(); }

    // The pump waits run in real time here; the rows are due every 3 s of it.
    TScopedClock RealClock{nullptr};
    TEmulatorProcess Emulator;
    QString Mfc;
    QString Pump;
};

TEST_F(InstrumentWork, ARampingControllerKeepsPollingAndLoggingWhileThePumpPrimes) {
    RunRamp();
    const qsizetype rowsBefore = DataRows();
    Emulator.ClearTranscript();
    View.Enabled.clear();
    Messages.Clear();

    // While the tool waits, the operator tries everything else once: all is refused.
    View.OnProgress = [&] {
        View.OnProgress = nullptr;
        View.Select({Pump});
        Core.ButtonPrimePumpClick(1);
        Core.ButtonChangeSyringeClick();
        Core.Searchdevices1Click();
        Core.Resetsoftware1Click();
        EXPECT_FALSE(Core.ApplyConfiguration(Emulator.Port("pump2")));
    };
    View.Select({Pump});
    QElapsedTimer took;
    took.start();
    Core.ButtonPrimePumpClick(3); // three loops outlast the tool's 5 s wait
    const qint64 took_ms = took.elapsed();

    EXPECT_EQ(View.LogStartingWith(kBusy).size(), 5);
    EXPECT_FALSE(Core.SearchDone());
    EXPECT_TRUE(Emulator.Received("pump2").isEmpty());
    EXPECT_FALSE(Device(Emulator.Port("pump2")).Configured());
    EXPECT_TRUE(Emulator.Received("pump").contains(QStringLiteral("/1V3000gIA24000OA0G3R\r")));

    // The controller went on: polled, given its rising setpoint, and a data row every few
    // seconds, each with its value.
    const QStringList frames = Emulator.Received("mfc");
    EXPECT_GE(frames.count(QStringLiteral("A\r")), 4) << took_ms << " ms";
    const QList<int> setpoints = SetpointCounts(frames);
    ASSERT_GE(setpoints.size(), 2) << frames.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(std::is_sorted(setpoints.begin(), setpoints.end()));
    EXPECT_LT(setpoints.first(), setpoints.last());
    EXPECT_GE(DataRows() - rowsBefore, 1) << took_ms << " ms";
    // A figure, not a limit: the longest pause between two rows, the tool's included.
    const QList<qint64> times = DataRowTimes();
    qint64 longestGap_s = 0;
    for (qsizetype i = 1; i < times.size(); ++i)
        longestGap_s = std::max(longestGap_s, times[i] - times[i - 1]);
    RecordProperty("longest_row_gap_s", int(longestGap_s));
    std::cout << "Tool took " << took_ms << " ms; " << times.size() - rowsBefore
              << " rows meanwhile; longest gap between rows " << longestGap_s << " s\n";

    // Progress: the wait for the initialised pump, then the wait while the loops run.
    ASSERT_FALSE(View.PumpWaits.isEmpty());
    EXPECT_EQ(View.PumpWaits.first(), std::make_pair(60, 0));
    EXPECT_TRUE(View.PumpWaits.contains(std::make_pair(5, 3)));
    EXPECT_EQ(View.PumpWaits.last().second, 3);
    EXPECT_EQ(View.ProgressEnds, 1);
    EXPECT_EQ(View.Enabled, (QList<bool>{false, true}));
    EXPECT_FALSE(Core.InstrumentWorkBusy());
}

TEST_F(InstrumentWork, APumpStartWaitsForThePumpWithTheWindowDisabled) {
    ASSERT_TRUE(Core.ApplyConfiguration(Pump));
    EXPECT_TRUE(Device(Pump).Configured());
    ASSERT_FALSE(View.PumpWaits.isEmpty());
    EXPECT_EQ(View.PumpWaits.first(), std::make_pair(15, 0));
    EXPECT_EQ(View.ProgressEnds, 1);
    EXPECT_EQ(View.Enabled, (QList<bool>{false, true}));
}

TEST_F(InstrumentWork, CancelledPrimingSendsNoLoops) {
    View.OnProgress = [&] { Core.CancelInstrumentWork(); };
    View.Select({Pump});
    Core.ButtonPrimePumpClick(2);
    const QStringList frames = Emulator.Received("pump");
    EXPECT_TRUE(frames.contains(QStringLiteral("/1ZN1R\r")));
    EXPECT_FALSE(frames.contains(QStringLiteral("/1V3000gIA24000OA0G2R\r")));
    EXPECT_EQ(View.PumpWaits.size(), 1);
    EXPECT_EQ(Messages.Messages().size(), 1); // the safety notice only
    EXPECT_EQ(View.Enabled, (QList<bool>{false, true}));
    EXPECT_FALSE(Core.InstrumentWorkBusy());

    // The next tool runs to its end: the controller initialisation, step by step.
    View.OnProgress = nullptr;
    Messages.Clear();
    View.Select({Mfc});
    Core.ButtonDeviceInitializeClick();
    EXPECT_EQ(Messages.Messages(),
              (QStringList{"Clicking OK will start initialization of MFC device.", "Initialization done."}));
    QList<std::pair<int, int>> steps;
    for (int step = 1; step <= 7; ++step)
        steps.append({step, 7});
    EXPECT_EQ(View.InitSteps, steps);
    EXPECT_TRUE(Emulator.Received("mfc").contains(QStringLiteral("ADCU 2 7\r")));
}

// The search over a port that never answers keeps events running through its seconds of
// waiting; a close during the search skips the ports left.
class InstrumentWorkSearch : public TCoreFixture {
protected:
    void TearDown() override { qunsetenv("PELORIX_EXTRA_PORTS"); }
    TEmulatorProcess Emulator;
};

TEST_F(InstrumentWorkSearch, EventsRunWhileASilentPortIsAsked) {
    Start();
    ASSERT_TRUE(Emulator.Start({"--mfc", "a,silent", "--mfc", "b,silent"}))
        << qPrintable(Emulator.ErrorString());
    qputenv("PELORIX_EXTRA_PORTS", Emulator.Ports().toLocal8Bit());
    int fired = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
    timer.start(50);
    // Closing while the first port is asked: the second one is not.
    View.OnProgress = [&] { QTimer::singleShot(500, [&] { Core.CancelInstrumentWork(); }); };
    QElapsedTimer took;
    took.start();
    Core.Searchdevices1Click();
    const qint64 took_ms = took.elapsed();
    timer.stop();

    // Its three exchanges give up after seconds; the timer fired all along.
    EXPECT_GE(took_ms, 2500);
    EXPECT_GE(fired, int(took_ms / 50 / 4)) << took_ms << " ms";
    EXPECT_EQ(View.Progress, (QList<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(View.LogStartingWith(QStringLiteral("Scanning port: ")).size(), 1);
    EXPECT_EQ(View.LogStartingWith(QStringLiteral("Search stopped before port ")),
              QStringList{QStringLiteral("Search stopped before port ") + Emulator.Port("b") +
                          QStringLiteral(": the window closes")});
    EXPECT_EQ(View.LogStartingWith(QStringLiteral("No valid MFC or Pump on port")).size(), 1);
    EXPECT_TRUE(Emulator.Received("b").isEmpty());
    EXPECT_TRUE(View.RawLog.contains(QStringLiteral("Finished searching devices")));
    EXPECT_EQ(View.Enabled, (QList<bool>{false, true}));
    EXPECT_EQ(View.ProgressEnds, 1);
}
