/*
 * Exercises the PSD4 driver against an emulated pump on a serial port: connecting, sending
 * addressed frames, stopping and waiting until the pump is free. The fixture starts one emulated
 * pump named "pump", connects, then clears the transcript so each test checks only its own frames
 * through Received. The emulator controls "pump busy" and "pump clear" switch the pump between
 * busy and ready during a test. Where a time limit matters, TFakeClock replaces the program's
 * clock for the scope of the test.
 */
#include "devices/psd4/PSD4.h"

#include "../serial/LogCapture.h"
#include "base/DateTime.h"
#include "common/EmulatorProcess.h"
#include "common/WaitUntil.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

class PSD4 : public ::testing::Test {
protected:
    // An ASSERT failing in this helper returns only from the helper; the test goes on.
    void StartConnected() {
        ASSERT_TRUE(emu.Start({QStringLiteral("--pump"), QStringLiteral("pump")}))
            << emu.ErrorString().toStdString();
        ASSERT_TRUE(pump.Connect(emu.Port(QStringLiteral("pump"))));
        emu.ClearTranscript();
    }
    QStringList Received() const { return emu.Received(QStringLiteral("pump")); }

    TEmulatorProcess emu;
    TPSD4 pump;
};

// The emulator is started busy here, so Connect sees a pump that is not ready.
TEST_F(PSD4, ConnectAcceptsOnlyAReadyPump) {
    ASSERT_TRUE(emu.Start({QStringLiteral("--pump"), QStringLiteral("pump,busy")}))
        << emu.ErrorString().toStdString();
    EXPECT_FALSE(pump.Connect(emu.Port(QStringLiteral("pump"))));
    EXPECT_EQ(pump.State(), ps_Undefined);
    // Connect sends the identification query "/1?22\r" exactly once before it refuses.
    EXPECT_EQ(Received(), QStringList(QStringLiteral("/1?22\r")));

    // A refused driver stays unconnected and sends nothing.
    TSerialResponse response;
    EXPECT_FALSE(pump.SendCommand(QStringLiteral("Q"), response, true));
    EXPECT_EQ(response.Status, QStringLiteral("Pump state undefined, cannot send command: /1Q\r"));
    // Still one frame: the refused driver put nothing on the line.
    EXPECT_EQ(Received().size(), 1);

    ASSERT_TRUE(emu.Control(QStringLiteral("pump clear")));
    TPSD4 ready;
    EXPECT_TRUE(ready.Connect(emu.Port(QStringLiteral("pump"))));
    EXPECT_EQ(ready.State(), ps_Connected);

    // A port the emulator does not serve also fails to connect.
    TPSD4 missing;
    EXPECT_FALSE(missing.Connect(emu.Port(QStringLiteral("nosuchport"))));
}

// Every command goes out as "/1" + command + "\r", and the reply "/0`" is decoded and logged under
// the "PSD4 interface" category with the driver's PSD4@port name.
TEST_F(PSD4, CommandsAreAddressedFramesAndAnswersSetTheState) {
    StartConnected();
    TSerialResponse response;
    TLogCapture log("PSD4 interface");
    EXPECT_TRUE(pump.SendCommand(QStringLiteral("Q"), response, true));
    EXPECT_EQ(response.Response, QStringLiteral("/0`"));
    EXPECT_EQ(log.Lines(), QStringList(QStringLiteral("PSD4@") + emu.Port(QStringLiteral("pump")) +
                                       QStringLiteral(" Setstatus: Ready, No error")));
    EXPECT_EQ(pump.State(), ps_No_error);
    EXPECT_FALSE(pump.Busy());
    EXPECT_EQ(pump.LastCommand, QStringLiteral("Q"));

    // Without a wanted answer the frame still goes out, but nothing is decoded or noted.
    EXPECT_FALSE(pump.SendCommand(QStringLiteral("TR"), response, false));
    EXPECT_EQ(response.Status, QStringLiteral("Exit read/write without waiting for reply"));
    EXPECT_EQ(pump.LastCommand, QStringLiteral("Q"));

    QString feedback = QStringLiteral("kept");
    // A successful Initialize leaves feedback as it was and records its command as LastCommand.
    pump.Initialize(QStringLiteral("ZN1R"), feedback);
    EXPECT_TRUE(pump.Initialized());
    EXPECT_EQ(feedback, QStringLiteral("kept"));
    EXPECT_EQ(pump.LastCommand, QStringLiteral("ZN1R"));
    EXPECT_EQ(Received(), QStringList({"/1Q\r", "/1TR\r", "/1ZN1R\r"}));
}

// Stop on an idle pump sends a single terminate frame and no status queries.
TEST_F(PSD4, StopOnAnIdlePumpTerminatesOnce) {
    StartConnected();
    EXPECT_TRUE(pump.Stop());
    EXPECT_EQ(Received(), QStringList(QStringLiteral("/1T\r")));
}

TEST_F(PSD4, StopGivesUpAfterFiveSecondsOfBusy) {
    StartConnected();
    ASSERT_TRUE(emu.Control(QStringLiteral("pump busy")));
    // Every reading of the clock moves it on by a second, so the limit comes after a few polls.
    TFakeClock clock;
    // With one second per reading the five-second limit passes after a few readings, so the frame
    // count stays small.
    clock.SetStepPerReadMs(1000);
    TScopedClock scope(&clock);
    EXPECT_FALSE(pump.Stop());
    EXPECT_TRUE(pump.Busy());
    const QStringList frames = Received();
    ASSERT_GE(frames.size(), 2);
    EXPECT_EQ(frames.first(), QStringLiteral("/1T\r"));
    // Every frame after the terminate is a status query "/1Q\r".
    EXPECT_EQ(frames.mid(1), QStringList(frames.mid(1)).filter(QStringLiteral("/1Q\r")));
    // One terminate plus at most seven queries.
    EXPECT_LE(frames.size(), 8);
}

TEST_F(PSD4, StopSucceedsOnceTheBusyPumpGetsFree) {
    StartConnected();
    ASSERT_TRUE(emu.Control(QStringLiteral("pump busy")));
    bool stopped = false;
    // Stop runs on a worker so the test can free the pump while Stop is polling.
    std::thread worker([&] { stopped = pump.Stop(); });
    // Waiting for two frames, terminate and a first query, ensures Stop has seen the pump busy
    // before it is cleared.
    EXPECT_TRUE(emu.WaitForReceived(QStringLiteral("pump"), 2));
    EXPECT_TRUE(emu.Control(QStringLiteral("pump clear")));
    worker.join();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(pump.State(), ps_No_error);
}

// WaitUntilFree takes its limit in seconds; on an idle pump one query is enough.
TEST_F(PSD4, WaitUntilFreeQueriesUntilIdleOrTimeOut) {
    StartConnected();
    EXPECT_TRUE(pump.WaitUntilFree(5));
    EXPECT_EQ(Received(), QStringList(QStringLiteral("/1Q\r")));

    ASSERT_TRUE(emu.Control(QStringLiteral("pump busy")));
    emu.ClearTranscript();
    EXPECT_FALSE(pump.WaitUntilFree(1.5));                       // several polls even on a loaded machine
    EXPECT_TRUE(emu.WaitForReceived(QStringLiteral("pump"), 2)); // the transcript may lag

    emu.ClearTranscript();
    bool free = false;
    // The 30 s limit is far longer than the test needs; clearing the pump after two queries must
    // end the wait with true.
    std::thread worker([&] { free = pump.WaitUntilFree(30); });
    EXPECT_TRUE(emu.WaitForReceived(QStringLiteral("pump"), 2));
    EXPECT_TRUE(emu.Control(QStringLiteral("pump clear")));
    worker.join();
    EXPECT_TRUE(free);
}

} // namespace
