#include "devices/alicat/MFCThread.h"

#include "base/DateTime.h"
#include "common/EmulatorProcess.h"
#include "common/WaitUntil.h"
#include "devices/alicat/AlicatMFC.h"
#include "gas/GasTable.h"
#include "serial/SerialPort.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int N2 = 8;
// Initialisation is seven exchanges before the first poll.
constexpr int FirstStatusTimeoutMs = 40000;
// A few cycles, silent exchanges included.
constexpr int CyclesTimeoutMs = 20000;

const QStringList InitializationCommands = {
    "A\r", "AFACTORY RESTORE ALL\r", "ALSS U\r", "ASPUE 0\r", "ADCU 37 62\r", "ADCU 2 7\r", "A0\r"};

// What a controller received, without the second carriage return some commands carry.
QStringList Commands(const QStringList& frames) {
    QStringList commands;
    for (const QString& frame : frames)
        if (frame != "\r")
            commands << frame;
    return commands;
}

// Notes when its body has ended. Like every worker class, it waits for the body before it goes.
class TObservedMFCThread : public TMFCThread {
public:
    ~TObservedMFCThread() override { WaitForBody(); }
    static inline std::atomic<bool> BodyEnded = false;

protected:
    void Execute() override {
        TMFCThread::Execute();
        BodyEnded = true;
    }
};

// Gives Execute to the test, to run the body on the test's own thread.
class TInlineMFCThread : public TMFCThread {
public:
    using TMFCThread::Execute;
};

class MFCThreadTest : public ::testing::Test {
protected:
    void StartEmulator(const QString& mfcOptions = QString()) {
        ASSERT_TRUE(fEmulator.Start({"--mfc", "mfc1" + mfcOptions})) << fEmulator.ErrorString().toStdString();
    }

    // Creates the thread the way start-up does, wanting N2 at setpoint_pct, and starts it.
    // wanted false: as before the first engine tick, the user-interface side has written nothing.
    template <class TThread = TMFCThread>
    void StartThread(double setpoint_pct, bool simulated = false, bool wanted = true) {
        const QString port = fEmulator.Port("mfc1");
        fThread = std::make_unique<TThread>();
        fThread->Simulated = simulated;
        auto* mfc = new TAlicatMFC;
        mfc->GasID = -1;
        mfc->Role = "A";
        mfc->SetDeviceID('A');
        mfc->COM()->SetPort(port);
        mfc->COM()->SetBaudRate(19200);
        fThread->MFC = mfc;
        fThread->ThreadID = port;
        fThread->Name = port;
        fThread->GUIOut.DeviceStatus.GasID = N2;
        fThread->GUIOut.DeviceStatus.Setpoint_pct = setpoint_pct;
        fThread->GUIOut.GasGiven = fThread->GUIOut.SetpointGiven = wanted;
        fThread->start();
    }

    const TAlicatData& Status() const { return fThread->GUIIn.DeviceStatus; }

    // Waits until the user-interface side holds a status newer than the one it holds now.
    bool WaitForFreshStatus(int timeoutMs = CyclesTimeoutMs) {
        const TMonotonicTime seen = Status().DataTime;
        return WaitUntil([&] { return Status().DataTime > seen; }, timeoutMs);
    }

    bool WaitForSetpointCount(double count) {
        return WaitUntil([&] { return Status().SetpointFromDevice == count; }, CyclesTimeoutMs);
    }

    bool WaitForEnd() {
        return WaitUntil([&] { return fThread->isFinished(); }, CyclesTimeoutMs);
    }

    int CountReceived(const QString& frame) const { return int(fEmulator.Received("mfc1").count(frame)); }

    TEmulatorProcess fEmulator;
    std::unique_ptr<TMFCThread> fThread;
};

TEST_F(MFCThreadTest, FirstCycleSelectsGasAndReadsFullScaleBeforeItsFirstPoll) {
    TFakeClock clock;
    clock.SetStepPerReadMs(1);
    const TScopedClock useClock(&clock);
    const auto stopFirst = qScopeGuard([&] { fThread.reset(); }); // the thread reads the clock
    StartEmulator();
    StartThread(0);
    ASSERT_TRUE(WaitForFreshStatus(FirstStatusTimeoutMs));

    const QStringList commands = Commands(fEmulator.Received("mfc1"));
    ASSERT_GE(commands.size(), InitializationCommands.size() + 3);
    EXPECT_EQ(commands.mid(0, InitializationCommands.size()), InitializationCommands);
    EXPECT_EQ(commands.mid(InitializationCommands.size(), 3), QStringList({"AG 8\r", "AFPF 37 67\r", "A\r"}));

    // The full scale of the emulated 50 standard mL/min (25 °C, 1.01325 bar) in g/min of N2.
    const double fullScale_gmin =
        0.050 * 1.01325 / (0.08314462618153272 * 298.15) * GetGas_ID(N2).MolarMass();
    EXPECT_NEAR(Status().MaxFlowgpm, fullScale_gmin, fullScale_gmin * 1e-3);
    EXPECT_EQ(Status().GasSN, GetGas_ID(N2).NameShort);
    EXPECT_TRUE(Status().Raw.startsWith("A:A "));
    // Time stamps come from the program's monotonic clock.
    const TMonotonicTime started = clock.Monotonic();
    EXPECT_GT(Status().DataTime, 1.0);
    EXPECT_LT(Status().DataTime, started);
}

struct TSetpointCase {
    double Setpoint_pct;
    double Count;
    const char* Frame;
};

// The controller holds whole counts; a setpoint that is not a whole count must not be re-sent
// in every cycle.
TEST_F(MFCThreadTest, ChangedSetpointReachesTheControllerAsCountsOnce) {
    StartEmulator();
    StartThread(0);
    ASSERT_TRUE(WaitForFreshStatus(FirstStatusTimeoutMs));

    const TSetpointCase cases[] = {
        {50, 32000, "A32000\r"}, {12.34, 7898, "A7898\r"}, {25, 16000, "A16000\r"}};
    for (const TSetpointCase& c : cases) {
        fEmulator.ClearTranscript();
        fThread->GUIOut.DeviceStatus.Setpoint_pct = c.Setpoint_pct;
        ASSERT_TRUE(WaitForSetpointCount(c.Count)) << c.Setpoint_pct;
        // Two more polls that find the setpoint up to date.
        ASSERT_TRUE(WaitForFreshStatus());
        ASSERT_TRUE(WaitForFreshStatus());
        const QStringList commands = Commands(fEmulator.Received("mfc1"));
        EXPECT_EQ(commands.count(c.Frame), 1) << c.Setpoint_pct << ": " << commands.join("|").toStdString();
        EXPECT_EQ(commands.count(), commands.count("A\r") + 1) << "only polls besides the setpoint";
    }
}

// A controller that answers but keeps its old setpoint: every poll after a send counts, and the
// count ends once a poll shows the setpoint sent. A ramp, taken step by step, never counts.
TEST_F(MFCThreadTest, PollsThatDoNotShowTheSetpointSentAreCounted) {
    StartEmulator();
    StartThread(50);
    ASSERT_TRUE(WaitForFreshStatus(FirstStatusTimeoutMs));
    ASSERT_TRUE(WaitForSetpointCount(32000));
    for (int step = 1; step <= 5; ++step) {
        fThread->GUIOut.DeviceStatus.Setpoint_pct = 50 + step;
        ASSERT_TRUE(WaitForSetpointCount(32000 + 640 * step));
        EXPECT_EQ(fThread->GUIIn.SetpointMisses, 0) << step;
    }

    ASSERT_TRUE(fEmulator.Control("mfc1 ignoresetpoints"));
    fThread->GUIOut.DeviceStatus.Setpoint_pct = 20;
    ASSERT_TRUE(WaitUntil([&] { return fThread->GUIIn.SetpointMisses >= 3; }, CyclesTimeoutMs));
    EXPECT_EQ(Status().SetpointFromDevice, 32000 + 640 * 5);
    EXPECT_GE(CountReceived("A12800\r"), 3) << "sent again and again";

    ASSERT_TRUE(fEmulator.Control("mfc1 clear"));
    ASSERT_TRUE(WaitUntil([&] { return fThread->GUIIn.SetpointMisses == 0; }, CyclesTimeoutMs));
    EXPECT_EQ(Status().SetpointFromDevice, 12800);
}

// A worker quicker than the first engine tick must not select gas 0 or send a setpoint.
TEST_F(MFCThreadTest, NothingIsSelectedOrSetBeforeTheUserInterfaceSaysWhatItWants) {
    StartEmulator();
    StartThread(0, false, false);
    ASSERT_TRUE(WaitForFreshStatus(FirstStatusTimeoutMs));
    ASSERT_TRUE(WaitForFreshStatus());
    QStringList commands = Commands(fEmulator.Received("mfc1")).mid(InitializationCommands.size());
    EXPECT_EQ(commands.count("A\r"), commands.size()) << commands.join("|").toStdString();

    fThread->GUIOut.GasGiven = true;
    ASSERT_TRUE(WaitForFreshStatus());
    ASSERT_TRUE(WaitForFreshStatus());
    commands = Commands(fEmulator.Received("mfc1"));
    EXPECT_EQ(commands.count("AG 8\r"), 1);
    EXPECT_EQ(commands.filter(QRegularExpression("^AG")).size(), 1);
}

// A wanted 0 goes out in every cycle until a poll shows it, also while polls fail.
TEST_F(MFCThreadTest, WantedZeroKeepsGoingOutToASilentController) {
    StartEmulator();
    StartThread(50);
    ASSERT_TRUE(WaitForFreshStatus(FirstStatusTimeoutMs));
    ASSERT_TRUE(WaitForSetpointCount(32000));

    ASSERT_TRUE(fEmulator.Control("mfc1 silent"));
    ASSERT_TRUE(WaitUntil([&] { return fThread->GUIIn.CommState == csNoReply; }, CyclesTimeoutMs));
    fEmulator.ClearTranscript();
    fThread->GUIOut.DeviceStatus.Setpoint_pct = 0;
    ASSERT_TRUE(WaitUntil([&] { return CountReceived("A0\r") >= 2; }, CyclesTimeoutMs));

    ASSERT_TRUE(fEmulator.Control("mfc1 clear"));
    ASSERT_TRUE(WaitForSetpointCount(0));
    EXPECT_EQ(fThread->GUIIn.CommState, csAnswering);
    // Once a poll has shown 0, no more "A0".
    ASSERT_TRUE(WaitForFreshStatus());
    fEmulator.ClearTranscript();
    ASSERT_TRUE(WaitForFreshStatus());
    ASSERT_TRUE(WaitForFreshStatus());
    EXPECT_EQ(CountReceived("A0\r"), 0);
}

// A stop is confirmed by the controller holding 0, not by any answer: a lost "A0" is sent again.
TEST_F(MFCThreadTest, StopIsConfirmedOnlyByAPollShowingZero) {
    StartEmulator();
    StartThread(50);
    ASSERT_TRUE(WaitForFreshStatus(FirstStatusTimeoutMs));
    ASSERT_TRUE(WaitForSetpointCount(32000));

    ASSERT_TRUE(fEmulator.Control("mfc1 ignoresetpoints"));
    fEmulator.ClearTranscript();
    fThread->GUIOut.ToTerminate = true;
    ASSERT_TRUE(WaitUntil([&] { return CountReceived("A0\r") >= 3; }, CyclesTimeoutMs));
    EXPECT_FALSE(fThread->GUIIn.IsTerminated);
    EXPECT_EQ(Status().SetpointFromDevice, 32000);

    ASSERT_TRUE(fEmulator.Control("mfc1 clear"));
    ASSERT_TRUE(WaitUntil([&] { return fThread->GUIIn.IsTerminated; }, CyclesTimeoutMs));
    EXPECT_EQ(Status().SetpointFromDevice, 0);
    EXPECT_TRUE(WaitForEnd());
}

// A controller silent from the start is reported during its initialisation (seven exchanges
// of seconds each), not only after it; destroying the thread then ends the initialisation.
TEST_F(MFCThreadTest, SilentControllerIsReportedWhileItIsInitialised) {
    StartEmulator(",silent");
    StartThread(0);
    ASSERT_TRUE(WaitUntil([&] { return fThread->GUIIn.CommState == csNoReply; }, CyclesTimeoutMs));
    EXPECT_LT(Commands(fEmulator.Received("mfc1")).size(), InitializationCommands.size());
    EXPECT_EQ(Status().DataTime, 0);
    fThread.reset();
    EXPECT_FALSE(Commands(fEmulator.Received("mfc1")).contains(QStringLiteral("A0\r")));
}

TEST_F(MFCThreadTest, ControllerReportingAStatusCodeIsNotSentASetpoint) {
    StartEmulator(",status=MOV");
    StartThread(0);
    ASSERT_TRUE(WaitForFreshStatus(FirstStatusTimeoutMs));
    EXPECT_TRUE(Status().ErrorFlags.Contains(TAlicatError::MOV));

    fThread->GUIOut.DeviceStatus.Setpoint_pct = 50;
    fEmulator.ClearTranscript();
    ASSERT_TRUE(WaitForFreshStatus());
    ASSERT_TRUE(WaitForFreshStatus());
    EXPECT_EQ(CountReceived("A32000\r"), 0);

    ASSERT_TRUE(fEmulator.Control("mfc1 clear"));
    EXPECT_TRUE(WaitForSetpointCount(32000));
}

TEST_F(MFCThreadTest, StopClosesTheControllerThenReportsTermination) {
    StartEmulator();
    StartThread(50);
    ASSERT_TRUE(WaitForFreshStatus(FirstStatusTimeoutMs));
    ASSERT_TRUE(WaitForSetpointCount(32000));

    fEmulator.ClearTranscript();
    fThread->GUIOut.ToTerminate = true;
    ASSERT_TRUE(WaitUntil([&] { return fThread->GUIIn.IsTerminated; }, CyclesTimeoutMs));

    // Setpoint 0 goes out first; the poll after it ends the thread.
    const QStringList commands = Commands(fEmulator.Received("mfc1"));
    ASSERT_GE(commands.size(), 2);
    EXPECT_EQ(commands.mid(commands.size() - 2), QStringList({"A0\r", "A\r"}));
    EXPECT_EQ(commands.count("A0\r"), 1);
    EXPECT_EQ(Status().SetpointFromDevice, 0);
    EXPECT_TRUE(WaitForEnd());
}

TEST_F(MFCThreadTest, StopKeepsClosingASilentControllerUntilItAnswers) {
    StartEmulator();
    StartThread(50);
    ASSERT_TRUE(WaitForFreshStatus(FirstStatusTimeoutMs));

    ASSERT_TRUE(fEmulator.Control("mfc1 silent"));
    fEmulator.ClearTranscript();
    fThread->GUIOut.ToTerminate = true;
    ASSERT_TRUE(WaitUntil([&] { return CountReceived("A0\r") >= 2; }, CyclesTimeoutMs));
    EXPECT_FALSE(fThread->GUIIn.IsTerminated);

    ASSERT_TRUE(fEmulator.Control("mfc1 clear"));
    ASSERT_TRUE(WaitUntil([&] { return fThread->GUIIn.IsTerminated; }, CyclesTimeoutMs));
    EXPECT_EQ(Status().SetpointFromDevice, 0);
    EXPECT_TRUE(WaitForEnd());
}

TEST_F(MFCThreadTest, GivingUpEndsAThreadThatCannotStop) {
    StartEmulator();
    StartThread(0);
    ASSERT_TRUE(WaitForFreshStatus(FirstStatusTimeoutMs));

    ASSERT_TRUE(fEmulator.Control("mfc1 silent"));
    fEmulator.ClearTranscript();
    fThread->GUIOut.ToTerminate = true;
    ASSERT_TRUE(WaitUntil([&] { return CountReceived("A0\r") >= 1; }, CyclesTimeoutMs));

    const qsizetype framesAsked = Commands(fEmulator.Received("mfc1")).size();
    fThread->requestInterruption();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_FALSE(fThread->GUIIn.IsTerminated);
    // The exchange under way is finished, no further one is started.
    EXPECT_LE(Commands(fEmulator.Received("mfc1")).size(), framesAsked + 1);
}

TEST_F(MFCThreadTest, SimulatedControllerMakesUpFlowsWithoutTrafficAndStops) {
    StartEmulator();
    StartThread(50, true);

    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(WaitForFreshStatus());
        const double flow = Status().FlowRate_mass;
        EXPECT_GE(flow, 0.0);
        EXPECT_LE(flow, 0.999);
        EXPECT_DOUBLE_EQ(flow * 1000, std::round(flow * 1000)) << flow;
        EXPECT_EQ(Status().SetpointFromDevice, 0);
        EXPECT_EQ(Status().MaxFlowgpm, 0);
        EXPECT_EQ(Status().Pressure, 0);
        EXPECT_TRUE(Status().Raw.isEmpty());
    }

    fThread->GUIOut.ToTerminate = true;
    ASSERT_TRUE(WaitUntil([&] { return fThread->GUIIn.IsTerminated; }, CyclesTimeoutMs));
    EXPECT_TRUE(WaitForEnd());
    EXPECT_TRUE(fEmulator.Received("mfc1").isEmpty());
}

// The body's first exchange waits for this thread, which is busy destroying the object.
TEST_F(MFCThreadTest, DestroyingARunningThreadEndsItsBodyFirst) {
    StartEmulator();
    TObservedMFCThread::BodyEnded = false;
    StartThread<TObservedMFCThread>(0, true);
    QThread::msleep(100);
    ASSERT_TRUE(fThread->isRunning());

    fThread.reset();
    EXPECT_TRUE(TObservedMFCThread::BodyEnded);
}

TEST(MFCThreadInline, BodyRunOnTheUserInterfaceThreadExchangesDirectly) {
    TInlineMFCThread thread;
    thread.Simulated = true;
    thread.GUIOut.ToTerminate = true;
    thread.Execute();
    EXPECT_TRUE(thread.GUIIn.IsTerminated);
    EXPECT_GT(thread.GUIIn.DeviceStatus.DataTime, 0);
}

} // namespace
