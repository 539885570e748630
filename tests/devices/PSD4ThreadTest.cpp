/*
 * Drives TPSD4Thread, the worker that takes a wanted pump command and setpoint from GUIOut and
 * reports in GUIIn, against an emulated pump. StartThread prepares the driver as start-up does,
 * connecting, initialising with "ZN1R" and waiting until free, then clears the transcript so only
 * the thread's own frames are checked. Tests poll GUIIn through WaitUntil: Setpoint shows a
 * command applied, DataTime a finished cycle, IsTerminated and aMessage the outcome of a stop. A
 * new command goes out after "TR", an unchanged one sends nothing, and a stop sends "T" and then
 * queries until the pump is idle.
 */
#include "devices/psd4/PSD4Thread.h"

#include "common/EmulatorProcess.h"
#include "common/WaitUntil.h"
#include "devices/psd4/PSD4.h"
#include "devices/psd4/PumpSpeed.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A stop that fails takes 5 s of polling; allow for a retry besides.
constexpr int StopTimeoutMs = 20000;
// Limit for the thread to apply a command or complete a cycle.
constexpr int PumpCyclesTimeoutMs = 10000;

// Two different dispense commands; only their frames are compared, never their text.
const QString Dispense100 = ContinuousDispenseCommand(100);
const QString Dispense200 = ContinuousDispenseCommand(200);

// Builds the frame the emulator records for a command, as addressed by the driver.
QString Frame(const QString& command) {
    return "/1" + command + "\r";
}

class PSD4ThreadTest : public ::testing::Test {
protected:
    // Each test gets its own emulator, so a pump left busy cannot leak into the next test.
    void SetUp() override {
        ASSERT_TRUE(fEmulator.Start({"--pump", "pump"})) << fEmulator.ErrorString().toStdString();
    }

    // Creates the thread the way start-up does: the driver connected, initialised and idle.
    void StartThread(const QString& command, double setpoint) {
        fThread = std::make_unique<TPSD4Thread>();
        fThread->Name = "Rusko";
        fThread->Pump = new TPSD4;
        ASSERT_TRUE(fThread->Pump->Connect(fEmulator.Port("pump")));
        QString feedback;
        fThread->Pump->Initialize("ZN1R", feedback);
        // Starting the thread only once the pump is idle keeps initialisation frames out of the
        // checked transcript.
        ASSERT_TRUE(fThread->Pump->WaitUntilFree(15));
        fThread->GUIOut.Command = command;
        fThread->GUIOut.Setpoint = setpoint;
        fEmulator.ClearTranscript();
        fThread->start();
    }

    // Sets the wanted command and waits until the thread reports it applied.
    bool Apply(const QString& command, double setpoint) {
        fThread->GUIOut.Command = command;
        fThread->GUIOut.Setpoint = setpoint;
        return WaitForSetpoint(setpoint);
    }

    bool WaitForSetpoint(double setpoint) {
        return WaitUntil([&] { return fThread->GUIIn.Setpoint == setpoint; }, PumpCyclesTimeoutMs);
    }

    // A cycle counts as fresh only once DataTime passes the value read before the wait.
    bool WaitForFreshCycle() {
        const TMonotonicTime seen = fThread->GUIIn.DataTime;
        return WaitUntil([&] { return fThread->GUIIn.DataTime > seen; }, PumpCyclesTimeoutMs);
    }

    QStringList Received() const { return fEmulator.Received("pump"); }

    TEmulatorProcess fEmulator;
    std::unique_ptr<TPSD4Thread> fThread;
};

// Each new command is preceded by "TR", at start and on a change.
TEST_F(PSD4ThreadTest, NewCommandIsSentAfterTerminatingTheRunningOne) {
    StartThread(Dispense100, 0.25);
    ASSERT_TRUE(WaitForSetpoint(0.25));
    EXPECT_EQ(Received(), QStringList({Frame("TR"), Frame(Dispense100)}));

    fEmulator.ClearTranscript();
    ASSERT_TRUE(Apply(Dispense200, 0.5));
    EXPECT_EQ(Received(), QStringList({Frame("TR"), Frame(Dispense200)}));
}

// "TR" as the wanted command goes out alone and is not sent again in the following cycle.
TEST_F(PSD4ThreadTest, StopCommandIsSentOnceAndZeroesTheSetpoint) {
    StartThread(Dispense100, 0.25);
    ASSERT_TRUE(WaitForSetpoint(0.25));

    fEmulator.ClearTranscript();
    ASSERT_TRUE(Apply("TR", 0));
    ASSERT_TRUE(WaitForFreshCycle());
    EXPECT_EQ(Received(), QStringList({Frame("TR")}));
}

// Three full cycles with the same command must leave the transcript empty.
TEST_F(PSD4ThreadTest, UnchangedCommandSendsNothingWhileCyclesGoOn) {
    StartThread(Dispense100, 0.25);
    ASSERT_TRUE(WaitForSetpoint(0.25));

    fEmulator.ClearTranscript();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(WaitForFreshCycle());
    EXPECT_TRUE(Received().isEmpty()) << Received().join("|").toStdString();
}

// A stop reports "TR" as the command and no message, and on the line sends "T" followed only by
// status queries.
TEST_F(PSD4ThreadTest, StopWhileDispensingTerminatesAndLeavesThePumpIdle) {
    StartThread(Dispense100, 0.25);
    ASSERT_TRUE(WaitForSetpoint(0.25));

    fEmulator.ClearTranscript();
    fThread->GUIOut.ToTerminate = true;
    ASSERT_TRUE(WaitUntil([&] { return fThread->GUIIn.IsTerminated; }, StopTimeoutMs));
    EXPECT_EQ(fThread->GUIIn.Command, "TR");
    EXPECT_TRUE(fThread->GUIIn.aMessage.isEmpty());

    const QStringList frames = Received();
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(frames.first(), Frame("T"));
    EXPECT_EQ(frames.count(Frame("Q")), frames.size() - 1) << frames.join("|").toStdString();
    ASSERT_TRUE(WaitUntil([&] { return fThread->isFinished(); }, PumpCyclesTimeoutMs));

    // Only a ready pump answers the identification as expected.
    TPSD4 probe;
    // Connect accepts only a ready pump, so a successful probe shows the stop left it idle.
    EXPECT_TRUE(probe.Connect(fEmulator.Port("pump")));
}

// While the pump stays busy the stop fails with a message and "T" is sent again on a later cycle.
TEST_F(PSD4ThreadTest, StopOfAPumpThatStaysBusyFailsAndIsRetried) {
    StartThread(Dispense100, 0.25);
    ASSERT_TRUE(WaitForSetpoint(0.25));

    ASSERT_TRUE(fEmulator.Control("pump busy"));
    fEmulator.ClearTranscript();
    fThread->GUIOut.ToTerminate = true;
    ASSERT_TRUE(WaitUntil([&] { return fThread->GUIIn.aMessage == "Failed to terminate"; }, StopTimeoutMs));
    ASSERT_TRUE(WaitUntil([&] { return Received().count(Frame("T")) >= 2; }, StopTimeoutMs));
    EXPECT_FALSE(fThread->GUIIn.IsTerminated);
    // A pending stop never sets the pump going again.
    for (const QString& frame : Received())
        EXPECT_TRUE(frame == Frame("T") || frame == Frame("Q")) << frame.toStdString();

    ASSERT_TRUE(fEmulator.Control("pump clear"));
    EXPECT_TRUE(WaitUntil([&] { return fThread->GUIIn.IsTerminated; }, StopTimeoutMs));
}

// The driver never connected, so every stop fails; only requestInterruption ends the thread, and
// it ends without reporting termination.
TEST(PSD4ThreadUnconnected, CannotStopAPumpItNeverReachedAndGivesUpWhenTold) {
    TPSD4Thread thread;
    thread.Name = "Rusko";
    thread.Pump = new TPSD4;
    thread.GUIOut.Command = Dispense100;
    thread.GUIOut.ToTerminate = true;
    thread.start();
    ASSERT_TRUE(
        WaitUntil([&] { return thread.GUIIn.aMessage == "Failed to terminate"; }, PumpCyclesTimeoutMs));

    thread.requestInterruption();
    ASSERT_TRUE(WaitUntil([&] { return thread.isFinished(); }, PumpCyclesTimeoutMs));
    EXPECT_FALSE(thread.GUIIn.IsTerminated);
}

} // namespace
